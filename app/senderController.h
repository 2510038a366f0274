// Turns the proximity senders into a marketing run: owns one sender and one authenticator per
// radio, answers every sender event against the campaign database and shows what each radio is
// doing through a view. Knows no widgets; everything runs on the UI thread.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "contentFaultCache.h"
#include "dailyTimer.h"
#include "databaseLink.h"
#include "preparedFiles.h"
#include "pushBookings.h"
#include "sender/qmbProximitySender.h"
#include "senderView.h"
#include "stack/qmbAuthenticator.h"

namespace olvenar::db {
class Transaction;
}

namespace olvenar {

class TStrings;

// What the controller remembers of one radio between its sender's events.
struct RadioSlot {
  // Kept across sleeps: the previous campaign handed to the next LOCK_CAMPAIGN.
  std::int32_t CampaignId = 0;
  std::int32_t LockId = 0;
  // Empty while the radio's sender is stopped; the dongle's identity in the database.
  std::string DongleAddress;
  std::int32_t AcceptedThisCycle = 0;
  // Found at the start of each cycle; a campaign at fault is sent to no phone.
  ContentFault Fault = ContentFault::None;
};

class SenderController {
 public:
  static constexpr int kRadioSlots = 4;

  // The transaction, strings and view outlive the controller: its senders' last events use them.
  SenderController(olvenar::db::Transaction& transaction, TStrings& strings, SenderView& view);
  // Stops every sender while the rest of the controller is still there for their events.
  ~SenderController();
  SenderController(const SenderController&) = delete;
  SenderController& operator=(const SenderController&) = delete;

  // Books the outcomes an earlier run could not book, then starts a sender on every radio
  // present; reports what keeps it from starting in error boxes. A database or authenticator
  // error ends it and is raised on.
  void acSenderStart();
  void acSenderStop();
  // The stack loader loaded or its stacks changed: senders of radios that went away stop, and
  // while sending is on new radios get a free sender.
  void RadioListChanged();

  void LoadSenderSettings(int radio);
  void StopAllSenders();
  bool AnySenderActive() const;
  // The index of the first sender not active, or -1.
  int FindFreeSender() const;

  bool SendingOn() const { return sendingOn_; }
  // The sender's state as the status bar shows it, in the current language.
  QString SenderStatus();
  std::int32_t MaxPerDongle() const { return maxPerDongle_; }
  const std::string& PairingPin() const { return pairingPin_; }
  const RadioSlot& Slot(int radio) const { return slots_.at(static_cast<std::size_t>(radio)); }
  qmb::TqmbProximitySender& Sender(int radio) {
    return senders_.at(static_cast<std::size_t>(radio));
  }
  qmb::TqmbAuthenticator& Authenticator(int radio) {
    return authenticators_.at(static_cast<std::size_t>(radio));
  }
  const PreparedFiles& Files() const { return files_; }
  // False from the moment the database turned out to be out of reach until it is back; phones are
  // refused meanwhile, and outcomes wait to be booked.
  bool DatabaseUp() const { return link_.Up(); }
  int UnbookedOutcomes() const { return bookings_.Waiting(); }
  // The process list: the phones examined in the current cycle of each radio.
  const std::vector<ProcessRow>& ProcessRows() const { return processRows_; }

 private:
  void BindHandlers(int radio);
  void StartSenderOn(int radio, const qmb::TqmbBluetoothRadio* found);
  // Tells the view of the radios the stacks see but serve in no slot.
  void ShowRadiosNotUsed();

  void qmbProximitySenderStarted(int radio);
  void qmbProximitySenderDiscoveryStarted(int radio);
  void qmbProximitySenderAcceptDevice(int radio, const qmb::TqmbBluetoothDevice& device,
                                      bool& accept);
  void qmbProximitySenderGetFiles(int radio, const qmb::TqmbBluetoothDevice& device,
                                  std::vector<std::string>& files);
  void qmbProximitySenderDiscoveryComplete(int radio);
  void qmbProximitySenderSendStarted(int radio, const qmb::TqmbBluetoothDevice& device);
  void qmbProximitySenderSendComplete(int radio, const qmb::TqmbBluetoothDevice& device,
                                      std::int32_t error);
  void qmbProximitySenderStartSleep(int radio);
  void qmbProximitySenderStopped(int radio);
  void qmbAuthenticatorPINRequest(std::string& pin) const;
  static void qmbAuthenticator1AuthenticationRequest(std::uint32_t value, std::uint32_t& answer,
                                                     bool& confirm);

  // Remembers the state by its message, so that a new language shows it in its own words.
  void ShowSenderStatus(QString (TStrings::*status)());
  void DatabaseLost(const QString& reason);
  void DatabaseBack();
  // Frees the dongle's campaign locks, its busy phones and their coupons; while the database is
  // out of reach, once it is back.
  void ReleaseDongle(const std::string& address);

  // The Action cell of the row of the sender's radio stack; nothing without a radio.
  void SetRadioAction(int radio, const QString& text);
  // The same for a step of the radio's cycle, which waits for the database while it is away.
  void SetCycleAction(int radio, const QString& text);
  void AppendProcessRow(const ProcessRow& row);
  // The radio's process row with that MAC: a phone seen by two radios has a row under each.
  void SetProcessStatus(int radio, const std::string& address, const QString& text);
  void ClearProcessRows(int radio);
  // The Interface cell of the radio's process rows: its radio's name; empty while the sender has
  // no radio.
  QString RowInterface(int radio);
  // Asks the phone's name and class, letting the UI run between attempts.
  std::string ReadDeviceName(int radio, const qmb::TqmbBluetoothDevice& device);
  std::uint32_t ReadClassOfDevice(int radio, const qmb::TqmbBluetoothDevice& device);
  RadioSlot& SlotOf(int radio) { return slots_.at(static_cast<std::size_t>(radio)); }

  olvenar::db::Transaction& transaction_;
  TStrings& strings_;
  SenderView& view_;
  DatabaseLink link_;
  PushBookings bookings_;
  // While sending is on: the index statistics follow the tables as they grow.
  DailyTimer statisticsRefresh_;
  // Dongles whose locks wait for the database: held when it went out of reach, or started or
  // stopped while it was. A running radio's are freed at its next cycle, when no push is left.
  std::set<std::string> unreleased_;
  bool outageShown_ = false;
  QString (TStrings::*senderStatus_)() = nullptr;
  bool sendingOn_ = false;
  std::int32_t maxPerDongle_ = 0;
  std::string pairingPin_;
  std::array<RadioSlot, kRadioSlots> slots_;
  ContentFaultCache contentFaults_;
  std::vector<ProcessRow> processRows_;
  PreparedFiles files_;
  // Last, so that they go first: a sender's destruction still fires its events.
  std::array<qmb::TqmbAuthenticator, kRadioSlots> authenticators_;
  std::array<qmb::TqmbProximitySender, kRadioSlots> senders_;
};

}  // namespace olvenar
