/*
 * Implements one radio slot's stack back-end on Linux. Every call looks up the adapter the slot
 * holds in the shared TqmbBluezAdapters. It then either calls the daemon over D-Bus, reads the
 * cached objects, or hands over to the RFCOMM and SDP socket helpers. Open and Close forward the
 * slot's state to the shared adapters. Inquiry switches the adapter on, opens a sighting log and
 * joins a shared discovery session. It then waits for the requested time, for a change of the
 * slot's adapter or for a stop. Pair lends its PIN to the agent for the length of the daemon's
 * Pair call.
 */
#include "backends/bluez/qmbBluezBackend.h"

#include <string_view>
#include <utility>

#include "backends/bluez/qmbBluezAddress.h"
#include "backends/bluez/qmbBluezMessages.h"
#include "backends/bluez/qmbBluezRfcomm.h"
#include "backends/bluez/qmbBluezSdp.h"
#include "core/qmbErrors.h"

namespace qmb {

namespace {

constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Inquiry waits length times this unit.
constexpr Milliseconds kInquiryUnit{QMB_INQUIRY_UNIT_MS};
// Pairing may wait on the remote user and on the authentication handler.
constexpr std::chrono::seconds kPairTimeout{120};

// The daemon's pairing errors as the library's pairing results. A remote side that rejects the
// authentication counts as a failed authentication.
std::int32_t pairResult(std::string_view name, std::string_view message) {
  if (name == "org.bluez.Error.AlreadyExists") return QMB_ALREADY_PAIRED;
  if (name == "org.bluez.Error.AuthenticationFailed" ||
      name == "org.bluez.Error.AuthenticationRejected") {
    return QMB_AUTHENTICATION_FAILED;
  }
  if (name == "org.bluez.Error.AuthenticationCanceled") return QMB_CANCELLED_BY_USER;
  // The daemon's generic Failed counts as access denied only when its message says "Access
  // denied".
  if (name == "org.bluez.Error.NotAuthorized" ||
      (name == "org.bluez.Error.Failed" && message.find("Access denied") != std::string::npos)) {
    return QMB_ACCESS_DENIED;
  }
  // Any other error name, including an empty one, is reported as an internal error.
  return QMB_INTERNAL_ERROR;
}

// Why an adapter could not be switched on, in words that say what to do.
std::string switchOnFailure(std::string_view name, std::string_view message) {
  if (name == "org.bluez.Error.Blocked" || message.find("rfkill") != std::string_view::npos) {
    return "blocked by rfkill: unblock it with \"rfkill unblock bluetooth\"";
  }
  return "the adapter cannot be switched on: " + std::string(message);
}

TqmbBluezBus::Writer appendPath(const std::string& path) {
  return [path](sd_bus_message* m) { return sd_bus_message_append(m, "o", path.c_str()); };
}

}  // namespace

std::array<std::shared_ptr<TqmbBluezBackend>, QMB_STACK_COUNT> qmbBluezBackends(
    const std::string& busAddress) {
  // A single adapters object is shared, so all slots see the same connection, agent and object
  // cache.
  const auto adapters = std::make_shared<TqmbBluezAdapters>(busAddress);
  std::array<std::shared_ptr<TqmbBluezBackend>, QMB_STACK_COUNT> slots;
  for (auto& slot : slots)
    slot = std::make_shared<TqmbBluezBackend>(adapters);
  return slots;
}

TqmbBluezBackend::TqmbBluezBackend(std::shared_ptr<TqmbBluezAdapters> adapters)
    : adapters_(std::move(adapters)) {}

TqmbBluezBackend::~TqmbBluezBackend() {
  Close();
}

void TqmbBluezBackend::Open(TqmbBluetoothApi api, TqmbSinkPtr loaderSink) {
  // Closing first keeps the adapters' record of open slots right when a back-end is reopened,
  // possibly for another slot.
  Close();
  api_ = api;
  open_ = true;
  adapters_->Open(api, std::move(loaderSink));
}

void TqmbBluezBackend::Close() {
  // exchange makes only the first Close after an Open reach the adapters; later ones, and the
  // destructor's, return at once.
  if (!std::exchange(open_, false)) return;
  adapters_->Close(api_);
}

std::optional<TqmbBluezObjects::Adapter> TqmbBluezBackend::Served() const {
  // A closed back-end serves no adapter, so every query on it fails or comes back empty.
  return open_ ? adapters_->Served(api_) : std::nullopt;
}

// A powered-off adapter still holds its slot: it is switched on when its radio is put to work.
bool TqmbBluezBackend::IsUsable() {
  return Served().has_value();
}

std::optional<std::string> TqmbBluezBackend::InterfaceName() {
  const auto adapter = Served();
  // With no adapter the name is an empty string, not nullopt.
  return adapter ? qmbBluezInterfaceName(adapter->Path) : std::string();
}

std::vector<TqmbRadioLeftOut> TqmbBluezBackend::RadiosLeftOut() {
  return open_ ? adapters_->LeftOut() : std::vector<TqmbRadioLeftOut>{};
}

bool TqmbBluezBackend::SwitchOn(std::string& reason) {
  const auto adapter = Served();
  if (!adapter) {
    reason = "the adapter is gone";
    return false;
  }
  return SwitchOn(*adapter, reason);
}

bool TqmbBluezBackend::SwitchOn(const TqmbBluezObjects::Adapter& adapter, std::string& reason) {
  if (adapter.Powered) return true;
  const auto bus = adapters_->Bus();
  if (!bus) {
    reason = "the Bluetooth daemon is out of reach";
    return false;
  }
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, adapter.Path, kProperties, "Set"}, [](sd_bus_message* m) {
        return sd_bus_message_append(m, "ssv", QMB_BLUEZ_ADAPTER, "Powered", "b", 1);
      });
  if (!reply.Ok) reason = switchOnFailure(reply.ErrorName, reply.ErrorMessage);
  return reply.Ok;
}

std::optional<TqmbBdAddr> TqmbBluezBackend::LocalAddress() {
  const auto adapter = Served();
  return adapter ? adapter->Address : std::nullopt;
}

std::optional<std::string> TqmbBluezBackend::LocalName() {
  const auto adapter = Served();
  return adapter ? std::optional<std::string>(adapter->Alias) : std::nullopt;
}

bool TqmbBluezBackend::SetLocalName(const std::string& utf8Name) {
  const auto bus = adapters_->Bus();
  const auto adapter = Served();
  if (!bus || !adapter) return false;
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, adapter->Path, kProperties, "Set"}, [&](sd_bus_message* m) {
        return sd_bus_message_append(m, "ssv", QMB_BLUEZ_ADAPTER, "Alias", "s", utf8Name.c_str());
      });
  // Updates the cached alias at once, so LocalName shows the new name before the daemon's change
  // signal arrives.
  if (reply.Ok) adapters_->Objects().SetAlias(adapter->Path, utf8Name);
  return reply.Ok;
}

std::optional<std::vector<TqmbBdAddr>> TqmbBluezBackend::Inquiry(std::uint8_t length,
                                                                 bool knownOnly,
                                                                 std::stop_token stop) {
  const auto bus = adapters_->Bus();
  const auto adapter = Served();
  if (!bus || !adapter) return std::nullopt;
  TqmbBluezObjects& objects = adapters_->Objects();
  // Known devices come from the cache, with no discovery and no need to power on.
  if (knownOnly) return objects.KnownDevices(adapter->Path);
  std::string notOn;
  if (!SwitchOn(*adapter, notOn)) return std::nullopt;

  // The epoch is read before discovery starts, so a change of the slot's adapter during the wait
  // is noticed.
  const std::uint64_t epoch = adapters_->Epoch(api_);
  EventLoop& loop = adapters_->Loop();
  auto seen = std::make_shared<TqmbBluezObjects::Sightings>();
  // The log is opened before discovery starts so that no sighting is missed.
  objects.OpenLog(adapter->Path, seen);
  bool completed = false;
  if (BeginDiscovery(*bus, adapter->Path)) {
    // The wait ends after length units, on a stop request, or when the slot's epoch moves. Length
    // 10 waits ten units unless one of the others comes first.
    const bool adapterChanged = loop.waitWorker([&] { return adapters_->Epoch(api_) != epoch; },
                                                loop.now() + kInquiryUnit * length, stop);
    completed = !adapterChanged && !stop.stop_requested();
    EndDiscovery(*bus, adapter->Path);
  }
  objects.CloseLog(seen);
  // An interrupted inquiry returns nullopt and throws away its sightings.
  if (!completed) return std::nullopt;
  return *seen;
}

bool TqmbBluezBackend::BeginDiscovery(TqmbBluezBus& bus, const std::string& path) {
  std::lock_guard lock(discoveryMutex_);
  // Only the first concurrent inquiry starts the daemon's discovery. If that start fails, the
  // count stays unchanged. Example: worker A starts it (count 1), worker B joins (count 2); B
  // ending leaves 1, and A ending reaches 0 and stops discovery.
  if (discoveries_ == 0 &&
      !bus.Call({QMB_BLUEZ_SERVICE, path, QMB_BLUEZ_ADAPTER, "StartDiscovery"}, {}).Ok) {
    return false;
  }
  ++discoveries_;
  return true;
}

void TqmbBluezBackend::EndDiscovery(TqmbBluezBus& bus, const std::string& path) {
  std::lock_guard lock(discoveryMutex_);
  // The reply to StopDiscovery is ignored.
  if (--discoveries_ == 0)
    bus.Call({QMB_BLUEZ_SERVICE, path, QMB_BLUEZ_ADAPTER, "StopDiscovery"}, {});
}

std::int32_t TqmbBluezBackend::StartInquiry(std::uint8_t, TqmbSinkPtr) {
  return QMB_NOT_SUPPORTED;
}

void TqmbBluezBackend::CancelInquiry(const TqmbSinkPtr&) {}

std::optional<std::string> TqmbBluezBackend::RemoteName(const TqmbBdAddr& address) {
  const auto adapter = Served();
  if (!adapter) return std::nullopt;
  const auto device = adapters_->Objects().FindDevice(adapter->Path, address);
  // Nullopt both for a device the cache lacks and for a device with no known name.
  return device ? device->Name : std::nullopt;
}

std::optional<std::uint32_t> TqmbBluezBackend::RemoteClass(const TqmbBdAddr& address) {
  const auto adapter = Served();
  if (!adapter) return std::nullopt;
  const auto device = adapters_->Objects().FindDevice(adapter->Path, address);
  return device ? device->Class : std::nullopt;
}

TqmbServiceSearch TqmbBluezBackend::SearchServices(const TqmbBdAddr& address,
                                                   const TqmbGuid& classUuid) {
  const auto adapter = Served();
  // The SDP helper needs the local adapter's address as well as the remote one.
  if (!adapter || !adapter->Address) return {};
  return qmbBluezSearchServices(*adapter->Address, address, classUuid);
}

std::int32_t TqmbBluezBackend::Pair(const TqmbBdAddr& address, const std::string& pin) {
  const auto bus = adapters_->Bus();
  const auto adapter = Served();
  if (!bus || !adapter) return QMB_INTERNAL_ERROR;
  const std::string path = qmbBluezDevicePath(adapter->Path, address);
  TqmbBluezAgent& agent = adapters_->Agent();
  // The PIN is registered before Pair so the agent finds it when the daemon asks during the call.
  // It is withdrawn whatever the outcome.
  agent.BeginPairing(path, pin);
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, path, QMB_BLUEZ_DEVICE, "Pair"}, {}, {}, {}, kPairTimeout);
  agent.EndPairing(path);
  return reply.Ok ? QMB_SUCCESS : pairResult(reply.ErrorName, reply.ErrorMessage);
}

std::int32_t TqmbBluezBackend::Unpair(const TqmbBdAddr& address) {
  const auto bus = adapters_->Bus();
  const auto adapter = Served();
  if (!bus || !adapter) return QMB_INTERNAL_ERROR;
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, adapter->Path, QMB_BLUEZ_ADAPTER, "RemoveDevice"},
                appendPath(qmbBluezDevicePath(adapter->Path, address)));
  // Every failure of RemoveDevice is reported the same way.
  return reply.Ok ? QMB_SUCCESS : QMB_INTERNAL_ERROR;
}

bool TqmbBluezBackend::SetAuthenticationHandler(TqmbAuthenticationHandler handler) {
  // The handler is stored under this back-end's slot. The agent consults it only for adapters that
  // slot serves.
  return adapters_->Agent().SetHandler(api_, std::move(handler));
}

TqmbRfcommLink TqmbBluezBackend::ConnectRfcomm(const TqmbBdAddr& address, std::uint8_t channel,
                                               bool authenticate, bool encrypt,
                                               std::stop_token stop) {
  const auto adapter = Served();
  // Without an adapter, or one whose address is unknown, no socket is opened and the link carries
  // handle -1.
  if (!adapter || !adapter->Address) return {QMB_UNABLE_CONNECT, -1};
  return qmbBluezConnectRfcomm(*adapter->Address, address, channel, authenticate, encrypt, stop);
}

}  // namespace qmb
