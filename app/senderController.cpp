#include "senderController.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "contentPreparation.h"
#include "core/qmbErrors.h"
#include "core/qmbEventLoop.h"
#include "dbCampaigns.h"
#include "dbError.h"
#include "dbSchemaUpgrade.h"
#include "dbSender.h"
#include "dbTransaction.h"
#include "messageStrings.h"
#include "senderControllerTexts.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar {
namespace {

namespace db = olvenar::db;

constexpr int kLookupAttempts = 10;
constexpr const char* kUnknownName = "<Unknown>";

// Address text of a radio, empty when there is no radio or the stack cannot tell.
std::string AddressOf(const qmb::TqmbBluetoothRadio* radio) {
  std::string address;
  if (radio == nullptr || radio->GetAddress(address) != qmb::QMB_SUCCESS) address.clear();
  return address;
}

// The name and class lookups wait on the stack; the other radios and the operator go on meanwhile.
void LetUiRun() {
  if (qmb::EventLoop* loop = qmb::EventLoop::currentOrNull()) loop->processPending();
}

QString Text(const std::string& utf8) {
  return QString::fromStdString(utf8);
}

}  // namespace

SenderController::SenderController(db::Transaction& transaction, TStrings& strings,
                                   SenderView& view)
    : transaction_(transaction),
      strings_(strings),
      view_(view),
      link_(
          transaction, [this](const QString& reason) { DatabaseLost(reason); },
          [this] { DatabaseBack(); }),
      bookings_(link_, OutcomeJournalPath(),
                [this](const QString& problem) { view_.ReportError(problem); }),
      // Each index in a short transaction of its own; out of reach, the database waits a day.
      statisticsRefresh_([this] {
        ReportingErrors(view_, [this] {
          link_.Reaching([this] { db::RefreshIndexStatistics(transaction_.Owner()); });
        });
      }),
      senderStatus_(&TStrings::STR_SENDER_STOPPED) {
  for (int radio = 0; radio < kRadioSlots; ++radio)
    BindHandlers(radio);
}

SenderController::~SenderController() {
  StopAllSenders();
}

void SenderController::BindHandlers(int radio) {
  qmb::TqmbProximitySender& sender = Sender(radio);
  sender.OnStarted = [this, radio](qmb::TObject*) { qmbProximitySenderStarted(radio); };
  sender.OnDiscoveryStarted = [this, radio](qmb::TObject*) {
    qmbProximitySenderDiscoveryStarted(radio);
  };
  sender.OnAcceptDevice = [this, radio](qmb::TObject*, qmb::TqmbBluetoothDevice* device,
                                        bool& accept) {
    qmbProximitySenderAcceptDevice(radio, *device, accept);
  };
  sender.OnGetFiles = [this, radio](qmb::TObject*, qmb::TqmbBluetoothDevice* device,
                                    std::vector<std::string>& files) {
    qmbProximitySenderGetFiles(radio, *device, files);
  };
  sender.OnDiscoveryComplete = [this, radio](qmb::TObject*) {
    qmbProximitySenderDiscoveryComplete(radio);
  };
  sender.OnSendStarted = [this, radio](qmb::TObject*, qmb::TqmbBluetoothDevice* device) {
    qmbProximitySenderSendStarted(radio, *device);
  };
  sender.OnSendComplete = [this, radio](qmb::TObject*, qmb::TqmbBluetoothDevice* device,
                                        std::int32_t error) {
    qmbProximitySenderSendComplete(radio, *device, error);
  };
  sender.OnStartSleep = [this, radio](qmb::TObject*) { qmbProximitySenderStartSleep(radio); };
  // Edited settings reach a running sender from its next cycle on.
  sender.OnStopSleep = [this, radio](qmb::TObject*) { LoadSenderSettings(radio); };
  sender.OnStopped = [this, radio](qmb::TObject*) { qmbProximitySenderStopped(radio); };
  sender.OnError = [this](qmb::TObject*, const std::string& message) {
    view_.ReportError(Text(message));
  };

  qmb::TqmbAuthenticator& authenticator = Authenticator(radio);
  authenticator.OnPINRequest = [this](qmb::TObject*, qmb::TqmbBluetoothDevice*, std::string& pin) {
    qmbAuthenticatorPINRequest(pin);
  };
  authenticator.OnAuthenticationRequest = [](qmb::TObject*, qmb::TqmbBluetoothDevice*,
                                             qmb::TqmbAuthenticationMethod, std::uint32_t value,
                                             std::uint32_t& answer, bool& confirm) {
    qmbAuthenticator1AuthenticationRequest(value, answer, confirm);
  };
}

void SenderController::acSenderStart() {
  // What a run stopped during an outage could not book comes first.
  bookings_.Replay();
  qmb::TqmbBluetoothRadios radios;
  if (qmb::TqmbBluetoothDiscovery::EnumRadios(&radios) != qmb::QMB_SUCCESS) {
    view_.ShowErrorBox(strings_.STR_ENUM_RADIOS_ERROR());
    return;
  }
  if (radios.Count() == 0) {
    view_.ShowErrorBox(strings_.STR_NO_RADIOS());
    return;
  }
  for (int radio = 0; radio < std::min(radios.Count(), kRadioSlots); ++radio) {
    const qmb::TqmbBluetoothRadio* found = radios.Items(radio);
    qmb::TqmbAuthenticator& authenticator = Authenticator(radio);
    authenticator.SetRadio(found);
    // Only the socket-based stack asks its authenticator; every adapter of the machine is one.
    if (qmb::qmbStackKind(found->Api) == qmb::baMicrosoft) authenticator.Open();
    StartSenderOn(radio, found);
  }
  ShowRadiosNotUsed();
  if (!AnySenderActive()) {
    view_.ShowErrorBox(strings_.STR_UNABLE_START());
    return;
  }
  sendingOn_ = true;
  statisticsRefresh_.Start();
  ShowSenderStatus(&TStrings::STR_SENDER_RUNNING);
}

void SenderController::acSenderStop() {
  StopAllSenders();
  sendingOn_ = false;
  statisticsRefresh_.Stop();
  ShowSenderStatus(&TStrings::STR_SENDER_STOPPED);
}

QString SenderController::SenderStatus() {
  return (strings_.*senderStatus_)();
}

void SenderController::ShowSenderStatus(QString (TStrings::*status)()) {
  senderStatus_ = status;
  view_.SetSenderStatus(SenderStatus());
}

void SenderController::RadioListChanged() {
  qmb::TqmbBluetoothRadios radios;
  if (qmb::TqmbBluetoothDiscovery::EnumRadios(&radios) != qmb::QMB_SUCCESS || radios.Count() == 0) {
    StopAllSenders();
    return;
  }
  const auto present = [&radios](const std::string& address) {
    for (int index = 0; index < radios.Count(); ++index) {
      if (AddressOf(radios.Items(index)) == address) return true;
    }
    return false;
  };
  // A sender keeps the dongle it started on: a stack number that passed to another adapter is a
  // dongle gone and another one come.
  for (int radio = 0; radio < kRadioSlots; ++radio) {
    qmb::TqmbProximitySender& sender = Sender(radio);
    if (sender.Active() && !present(Slot(radio).DongleAddress)) sender.Stop();
  }
  if (!sendingOn_) return;

  const auto held = [this](const std::string& address) {
    for (int radio = 0; radio < kRadioSlots; ++radio) {
      if (Sender(radio).Active() && Slot(radio).DongleAddress == address) return true;
    }
    return false;
  };
  for (int index = 0; index < radios.Count(); ++index) {
    const qmb::TqmbBluetoothRadio* arrived = radios.Items(index);
    if (held(AddressOf(arrived))) continue;
    const int free = FindFreeSender();
    if (free < 0) break;
    StartSenderOn(free, arrived);
  }
  ShowRadiosNotUsed();
}

void SenderController::ShowRadiosNotUsed() {
  for (const qmb::TqmbRadioLeftOut& radio : qmb::qmbRadiosLeftOut())
    view_.ShowRadioNotUsed(Text(radio.Name),
                           strings_.STR_NOT_USED() + QStringLiteral(": ") + Text(radio.Reason));
}

// The same radio discovers and pushes; a sender that cannot start says so through its result,
// which nobody needs here. A radio that is off is switched on first; one that stays off shows
// why, and the other radios go on.
void SenderController::StartSenderOn(int radio, const qmb::TqmbBluetoothRadio* found) {
  std::string reason;
  if (found->SwitchOn(reason) != qmb::QMB_SUCCESS) {
    QString text = strings_.STR_RADIO_NOT_SWITCHED_ON();
    view_.SetDongleAction(found->Api, text.replace(QStringLiteral("%s"), Text(reason)));
    return;
  }
  qmb::TqmbProximitySender& sender = Sender(radio);
  sender.SetSendRadio(found);
  sender.SetDiscoveryRadio(found);
  LoadSenderSettings(radio);
  sender.Start();
}

void SenderController::LoadSenderSettings(int radio) {
  qmb::TqmbProximitySender& sender = Sender(radio);
  // Without the database the sender keeps the settings it has.
  link_.Run([&] {
    const db::SenderSettings settings = db::GetSenderSettings(transaction_);
    // The sender's properties are bytes: only the low 8 bits of each column count.
    sender.SetMaxConnections(static_cast<std::uint8_t>(settings.MaxConnections));
    sender.SetSleepInterval(static_cast<std::uint8_t>(settings.SleepInterval));
    sender.SetDiscoverTimeout(static_cast<std::uint8_t>(settings.DiscoverTimeout));
    sender.SetTimeout(static_cast<std::uint8_t>(settings.Timeout));
    sender.SetSendDelay(static_cast<std::uint8_t>(settings.SendDelay));
    if (const qmb::TqmbBluetoothRadio* own = sender.SendRadio()) own->SetName(settings.Name);
    maxPerDongle_ = settings.MaxPerDongle;
    pairingPin_ = settings.Pin;
  });
}

void SenderController::StopAllSenders() {
  for (qmb::TqmbProximitySender& sender : senders_) {
    if (sender.Active()) sender.Stop();
  }
}

bool SenderController::AnySenderActive() const {
  return std::any_of(senders_.begin(), senders_.end(),
                     [](const qmb::TqmbProximitySender& sender) { return sender.Active(); });
}

int SenderController::FindFreeSender() const {
  for (int radio = 0; radio < kRadioSlots; ++radio) {
    if (!senders_[static_cast<std::size_t>(radio)].Active()) return radio;
  }
  return -1;
}

void SenderController::qmbProximitySenderStarted(int radio) {
  SetRadioAction(radio, strings_.STR_RUNNING());
  const std::string address = AddressOf(Sender(radio).SendRadio());
  SlotOf(radio) = RadioSlot{0, 0, address, 0};
  // Whatever an earlier run of this dongle left locked, after a crash for instance.
  ReleaseDongle(address);
}

void SenderController::qmbProximitySenderDiscoveryStarted(int radio) {
  RadioSlot& slot = SlotOf(radio);
  slot.AcceptedThisCycle = 0;
  slot.Fault = ContentFault::None;
  // No push of the last cycle is left, so what the radio held before an outage can go.
  if (unreleased_.contains(slot.DongleAddress)) ReleaseDongle(slot.DongleAddress);
  db::CampaignLock lock;
  try {
    // The database picks the campaign due now, and may rotate away from the previous one.
    link_.Run([&] { lock = db::LockCampaign(transaction_, slot.CampaignId, slot.DongleAddress); });
  } catch (const db::DatabaseError&) {
    // The radio goes through this cycle without a campaign and refuses every phone.
    lock = {};
  }
  slot.CampaignId = lock.CampaignId;
  slot.LockId = lock.Id;
  SetCycleAction(radio, strings_.STR_DISCOVERING());
  ClearProcessRows(radio);
  if (slot.CampaignId > 0) {
    link_.Reaching([&] { slot.Fault = contentFaults_.Check(transaction_, slot.CampaignId); });
  }
}

void SenderController::qmbProximitySenderAcceptDevice(int radio,
                                                      const qmb::TqmbBluetoothDevice& device,
                                                      bool& accept) {
  accept = false;
  RadioSlot& slot = SlotOf(radio);
  // No push without a booking: while the database is out of reach every phone is refused. Content
  // that cannot be sent is the campaign's fault: no phone is examined, pushed or booked.
  if (slot.CampaignId == 0 || !link_.Up() || slot.Fault != ContentFault::None) return;
  const std::string name = ReadDeviceName(radio, device);
  const std::uint32_t classOfDevice = ReadClassOfDevice(radio, device);
  // A stop while the lookups let the UI run has released the dongle's locks already.
  if (!Sender(radio).Active()) return;
  if (slot.AcceptedThisCycle == maxPerDongle_) return;

  std::optional<std::int16_t> status;
  if (!link_.Run([&] {
        status = db::CheckDevice(transaction_,
                                 db::DeviceSighting{device.Address(), name, classOfDevice, "", "",
                                                    slot.CampaignId, slot.DongleAddress});
      }))
    return;
  accept = status == db::dsAccepted;
  const std::string deviceType = qmb::TqmbBluetoothDevice::DeviceTypeText(
      qmb::TqmbBluetoothDevice::GetDeviceType(classOfDevice));
  AppendProcessRow(ProcessRow{Text(name), DeviceStatusText(strings_, status), Text(deviceType),
                              Text(device.Address()), RowInterface(radio), radio});
  if (accept) ++slot.AcceptedThisCycle;
}

void SenderController::qmbProximitySenderGetFiles(int radio, const qmb::TqmbBluetoothDevice& device,
                                                  std::vector<std::string>& files) {
  files.clear();
  const QString address = Text(device.Address());
  QString path;
  link_.Reaching(
      [&] { path = PrepareCampaignFile(transaction_, SlotOf(radio).CampaignId, radio, address); });
  if (path.isEmpty()) return;
  files_.Add(address, path, radio);
  files.push_back(path.toStdString());
}

void SenderController::qmbProximitySenderDiscoveryComplete(int radio) {
  const RadioSlot& slot = SlotOf(radio);
  std::optional<std::string> name;
  if (slot.CampaignId > 0) {
    link_.Run([&] { name = db::GetCampaignName(transaction_, slot.CampaignId); });
  }
  SetCycleAction(radio, name && !name->empty()
                            ? CampaignActionText(strings_, Text(*name), slot.Fault)
                            : strings_.STR_NO_ACTIVE_CAMPAIGN());
}

void SenderController::qmbProximitySenderSendStarted(int radio,
                                                     const qmb::TqmbBluetoothDevice& device) {
  SetProcessStatus(radio, device.Address(), strings_.STR_STATUS_SENDING());
}

void SenderController::qmbProximitySenderSendComplete(int radio,
                                                      const qmb::TqmbBluetoothDevice& device,
                                                      std::int32_t error) {
  const RadioSlot& slot = SlotOf(radio);
  const PushOutcome outcome = PushOutcomeOf(strings_, error);
  // The row shows the outcome even when the database cannot book it, which it then does once it
  // is back.
  SetProcessStatus(radio, device.Address(), outcome.Text);
  bookings_.Book({{}, device.Address(), slot.CampaignId, outcome.Result, slot.DongleAddress});
  files_.DeleteDeviceFile(Text(device.Address()));
}

void SenderController::qmbProximitySenderStartSleep(int radio) {
  // CampaignId stays: the next cycle hands it to LOCK_CAMPAIGN as the previous campaign.
  // Without the database the lock goes once it is back.
  link_.Run([&] { db::UnlockCampaign(transaction_, SlotOf(radio).LockId); });
  SetCycleAction(radio, strings_.STR_SLEEPPING());
}

void SenderController::qmbProximitySenderStopped(int radio) {
  SetRadioAction(radio, strings_.STR_STOPPED());
  RadioSlot& slot = SlotOf(radio);
  if (unreleased_.contains(slot.DongleAddress)) ReleaseDongle(slot.DongleAddress);
  if (!link_.Run([&] {
        db::UnlockCampaign(transaction_, slot.LockId);
        db::UnlockAllDevices(transaction_, slot.DongleAddress);
      }))
    unreleased_.insert(slot.DongleAddress);
  slot.LockId = 0;
  slot.CampaignId = 0;
  slot.DongleAddress.clear();
  ClearProcessRows(radio);
  files_.DeleteRadioFiles(radio);
  qmb::TqmbProximitySender& sender = Sender(radio);
  sender.SetSendRadio(nullptr);
  sender.SetDiscoveryRadio(nullptr);
  Authenticator(radio).Close();
}

void SenderController::qmbAuthenticatorPINRequest(std::string& pin) const {
  pin = pairingPin_;
}

void SenderController::qmbAuthenticator1AuthenticationRequest(std::uint32_t value,
                                                              std::uint32_t& answer,
                                                              bool& confirm) {
  // Every pairing a phone asks for is accepted, whatever the method.
  answer = value;
  confirm = true;
}

void SenderController::DatabaseLost(const QString& reason) {
  for (int radio = 0; radio < kRadioSlots; ++radio) {
    if (!Sender(radio).Active()) continue;
    unreleased_.insert(SlotOf(radio).DongleAddress);
    SetRadioAction(radio, strings_.STR_WAITING_FOR_DATABASE());
  }
  // Attempts that fail again belong to the same outage.
  if (std::exchange(outageShown_, true)) return;
  ShowSenderStatus(&TStrings::STR_DATABASE_LOST);
  view_.ReportDatabaseState(true, strings_.STR_DATABASE_LOST() + QStringLiteral(": ") + reason);
}

void SenderController::DatabaseBack() {
  bookings_.Replay();
  // A stopped dongle has no push left, so its locks can go now.
  const std::set<std::string> waiting = unreleased_;
  for (const std::string& address : waiting) {
    const bool running = std::any_of(slots_.begin(), slots_.end(), [&](const RadioSlot& slot) {
      return slot.DongleAddress == address;
    });
    if (!running) ReleaseDongle(address);
  }
  if (!link_.Up()) return;
  outageShown_ = false;
  ShowSenderStatus(sendingOn_ ? &TStrings::STR_SENDER_RUNNING : &TStrings::STR_SENDER_STOPPED);
  for (int radio = 0; radio < kRadioSlots; ++radio) {
    if (Sender(radio).Active()) SetRadioAction(radio, strings_.STR_RUNNING());
  }
  view_.ReportDatabaseState(false, strings_.STR_DATABASE_BACK());
}

void SenderController::ReleaseDongle(const std::string& address) {
  unreleased_.insert(address);
  try {
    if (link_.Run([&] {
          db::UnlockAllDevices(transaction_, address);
          db::UnlockAllCampaigns(transaction_, address);
        }))
      unreleased_.erase(address);
  } catch (const db::DatabaseError&) {
    // A lock that cannot be released now must not keep the radio from working; the radio's next
    // cycle tries again.
  }
}

void SenderController::SetRadioAction(int radio, const QString& text) {
  if (const qmb::TqmbBluetoothRadio* own = Sender(radio).SendRadio())
    view_.SetDongleAction(own->Api, text);
}

void SenderController::SetCycleAction(int radio, const QString& text) {
  SetRadioAction(radio, link_.Up() ? text : strings_.STR_WAITING_FOR_DATABASE());
}

void SenderController::AppendProcessRow(const ProcessRow& row) {
  processRows_.push_back(row);
  view_.AppendProcessRow(row);
}

void SenderController::SetProcessStatus(int radio, const std::string& address,
                                        const QString& text) {
  const QString mac = Text(address);
  const auto found =
      std::find_if(processRows_.begin(), processRows_.end(),
                   [&](const ProcessRow& row) { return row.Mac == mac && row.Radio == radio; });
  if (found == processRows_.end()) return;
  found->Status = text;
  view_.SetProcessRowStatus(static_cast<int>(found - processRows_.begin()), *found);
}

void SenderController::ClearProcessRows(int radio) {
  for (auto row = static_cast<int>(processRows_.size()) - 1; row >= 0; --row) {
    if (processRows_[static_cast<std::size_t>(row)].Radio != radio) continue;
    processRows_.erase(processRows_.begin() + row);
    view_.DeleteProcessRow(row);
  }
}

QString SenderController::RowInterface(int radio) {
  const qmb::TqmbBluetoothRadio* own = Sender(radio).SendRadio();
  return own == nullptr ? QString() : RadioName(own->Api);
}

std::string SenderController::ReadDeviceName(int radio, const qmb::TqmbBluetoothDevice& device) {
  std::string name;
  for (int attempt = 0; attempt < kLookupAttempts && name.empty(); ++attempt) {
    if (const qmb::TqmbBluetoothRadio* own = Sender(radio).SendRadio()) device.GetName(own, name);
    LetUiRun();
  }
  return name.empty() ? kUnknownName : name;
}

std::uint32_t SenderController::ReadClassOfDevice(int radio,
                                                  const qmb::TqmbBluetoothDevice& device) {
  std::uint32_t classOfDevice = 0;
  for (int attempt = 0; attempt < kLookupAttempts && classOfDevice == 0; ++attempt) {
    if (const qmb::TqmbBluetoothRadio* own = Sender(radio).SendRadio())
      device.GetClassOfDevice(own, classOfDevice);
    LetUiRun();
  }
  return classOfDevice;
}

}  // namespace olvenar
