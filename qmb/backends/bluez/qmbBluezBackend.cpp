#include "backends/bluez/qmbBluezBackend.h"

#include <string_view>

#include "backends/bluez/qmbBluezAddress.h"
#include "backends/bluez/qmbBluezMessages.h"
#include "backends/bluez/qmbBluezRfcomm.h"
#include "backends/bluez/qmbBluezSdp.h"
#include "core/qmbErrors.h"

namespace qmb {

namespace {

constexpr const char* kAdapterRoot = "/org/bluez/";
constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.bluez'";
constexpr Milliseconds kInquiryUnit{QMB_INQUIRY_UNIT_MS};
// Pairing may wait on the remote user and on the authentication handler.
constexpr std::chrono::seconds kPairTimeout{120};

std::string adapterPath(const std::string& adapter) {
  if (adapter.empty() || adapter.front() == '/') return adapter;
  return kAdapterRoot + adapter;
}

// The daemon's pairing errors as the library's pairing results. A remote side that rejects the
// authentication counts as a failed authentication.
std::int32_t pairResult(std::string_view name, std::string_view message) {
  if (name == "org.bluez.Error.AlreadyExists") return QMB_ALREADY_PAIRED;
  if (name == "org.bluez.Error.AuthenticationFailed" ||
      name == "org.bluez.Error.AuthenticationRejected") {
    return QMB_AUTHENTICATION_FAILED;
  }
  if (name == "org.bluez.Error.AuthenticationCanceled") return QMB_CANCELLED_BY_USER;
  if (name == "org.bluez.Error.NotAuthorized" ||
      (name == "org.bluez.Error.Failed" && message.find("Access denied") != std::string::npos)) {
    return QMB_ACCESS_DENIED;
  }
  return QMB_INTERNAL_ERROR;
}

TqmbBluezBus::Writer appendPath(const std::string& path) {
  return [path](sd_bus_message* m) { return sd_bus_message_append(m, "o", path.c_str()); };
}

}  // namespace

TqmbBluezBackend::TqmbBluezBackend(std::string busAddress, std::string adapter)
    : busAddress_(std::move(busAddress)), objects_(adapterPath(adapter)) {}

TqmbBluezBackend::~TqmbBluezBackend() {
  Close();
}

void TqmbBluezBackend::Open(TqmbBluetoothApi api, TqmbSinkPtr loaderSink) {
  Close();
  api_ = api;
  loop_ = loaderSink ? &loaderSink->Loop() : &EventLoop::current();
  loaderSink_ = std::move(loaderSink);
  auto bus = TqmbBluezBus::Connect(busAddress_, [this] { OnLost(); });
  if (!bus) return;
  {
    std::lock_guard lock(busMutex_);
    bus_ = bus;
  }
  agent_.Start(bus);
  // The first load is the state the loader asks about next; only later changes are posted.
  bus->RunAndWait([this](sd_bus* b, const TqmbBluezBus::Done& done) {
    Watch(b);
    Resync(b, false, [done] { done({}); });
  });
}

void TqmbBluezBackend::Close() {
  std::shared_ptr<TqmbBluezBus> bus;
  {
    std::lock_guard lock(busMutex_);
    bus = std::move(bus_);
  }
  if (!bus) return;
  agent_.Stop();
  bus->Close();
  objects_.Clear();
  servedPath_.clear();
  servedUsable_ = false;
  loaderSink_.reset();
  ++adapterEpoch_;
  loop_->wakeWorkers();
}

bool TqmbBluezBackend::IsUsable() {
  const auto adapter = objects_.ServedAdapter();
  return adapter && adapter->Powered;
}

std::shared_ptr<TqmbBluezBus> TqmbBluezBackend::Bus() const {
  std::lock_guard lock(busMutex_);
  return bus_;
}

void TqmbBluezBackend::Watch(sd_bus* bus) {
  sd_bus_match_signal_async(bus, nullptr, QMB_BLUEZ_SERVICE, nullptr, kObjectManager,
                            "InterfacesAdded", OnInterfacesAdded, nullptr, this);
  sd_bus_match_signal_async(bus, nullptr, QMB_BLUEZ_SERVICE, nullptr, kObjectManager,
                            "InterfacesRemoved", OnInterfacesRemoved, nullptr, this);
  sd_bus_match_signal_async(bus, nullptr, QMB_BLUEZ_SERVICE, nullptr, kProperties,
                            "PropertiesChanged", OnPropertiesChanged, nullptr, this);
  sd_bus_add_match_async(bus, nullptr, kOwnerMatch, OnNameOwnerChanged, nullptr, this);
}

void TqmbBluezBackend::Resync(sd_bus* bus, bool announce, std::function<void()> done) {
  const int r =
      TqmbBluezBus::CallAsync(bus, {QMB_BLUEZ_SERVICE, "/", kObjectManager, "GetManagedObjects"},
                              {}, [this, announce, done](sd_bus_message* reply) {
                                TqmbBluezObjectMap objects;
                                if (sd_bus_message_is_method_error(reply, nullptr) ||
                                    qmbBluezReadObjects(reply, objects) < 0) {
                                  objects.clear();
                                }
                                objects_.Reset(objects);
                                AfterUpdate(announce);
                                if (done) done();
                              });
  if (r < 0 && done) done();
  agent_.Register(bus);
}

void TqmbBluezBackend::AfterUpdate(bool announce) {
  const auto adapter = objects_.ServedAdapter();
  const std::string path = adapter ? adapter->Path : std::string();
  const bool usable = adapter && adapter->Powered;
  if (path == servedPath_ && usable == servedUsable_) return;
  const bool usabilityChanged = usable != servedUsable_;
  servedPath_ = path;
  servedUsable_ = usable;
  ++adapterEpoch_;
  loop_->wakeWorkers();
  if (announce && usabilityChanged && loaderSink_) {
    loaderSink_->Post(qmbStackChangedMessage(api_, usable));
  }
}

void TqmbBluezBackend::OnLost() {
  objects_.Clear();
  AfterUpdate(true);
}

int TqmbBluezBackend::OnInterfacesAdded(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezBackend*>(userdata);
  const char* path = nullptr;
  TqmbBluezInterfaces interfaces;
  if (sd_bus_message_read(message, "o", &path) < 0 ||
      qmbBluezReadInterfaces(message, interfaces) < 0) {
    return 0;
  }
  self->objects_.AddInterfaces(path, interfaces);
  self->AfterUpdate(true);
  return 0;
}

int TqmbBluezBackend::OnInterfacesRemoved(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezBackend*>(userdata);
  const char* path = nullptr;
  std::vector<std::string> interfaces;
  if (sd_bus_message_read(message, "o", &path) < 0 ||
      qmbBluezReadStrings(message, interfaces) < 0) {
    return 0;
  }
  self->objects_.RemoveInterfaces(path, interfaces);
  self->AfterUpdate(true);
  return 0;
}

int TqmbBluezBackend::OnPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezBackend*>(userdata);
  const char* interface = nullptr;
  if (sd_bus_message_read(message, "s", &interface) < 0) return 0;
  const std::string_view name = interface;
  if (name != QMB_BLUEZ_ADAPTER && name != QMB_BLUEZ_DEVICE) return 0;
  TqmbBluezProperties changed;
  std::vector<std::string> invalidated;
  if (qmbBluezReadProperties(message, changed) < 0 ||
      qmbBluezReadStrings(message, invalidated) < 0) {
    return 0;
  }
  self->objects_.ChangeProperties(sd_bus_message_get_path(message), interface, changed,
                                  invalidated);
  self->AfterUpdate(true);
  return 0;
}

int TqmbBluezBackend::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezBackend*>(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // A daemon that ends sends no removals: everything it had is gone with it.
  self->OnLost();
  if (*newOwner != '\0') self->Resync(sd_bus_message_get_bus(message), true, nullptr);
  return 0;
}

std::optional<TqmbBdAddr> TqmbBluezBackend::LocalAddress() {
  const auto adapter = objects_.ServedAdapter();
  return adapter ? adapter->Address : std::nullopt;
}

std::optional<std::string> TqmbBluezBackend::LocalName() {
  const auto adapter = objects_.ServedAdapter();
  return adapter ? std::optional<std::string>(adapter->Alias) : std::nullopt;
}

bool TqmbBluezBackend::SetLocalName(const std::string& utf8Name) {
  const auto bus = Bus();
  const auto adapter = objects_.ServedAdapter();
  if (!bus || !adapter) return false;
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, adapter->Path, kProperties, "Set"}, [&](sd_bus_message* m) {
        return sd_bus_message_append(m, "ssv", QMB_BLUEZ_ADAPTER, "Alias", "s", utf8Name.c_str());
      });
  if (reply.Ok) objects_.SetAlias(adapter->Path, utf8Name);
  return reply.Ok;
}

std::optional<std::vector<TqmbBdAddr>> TqmbBluezBackend::Inquiry(std::uint8_t length,
                                                                 bool knownOnly,
                                                                 std::stop_token stop) {
  const auto bus = Bus();
  const auto adapter = objects_.ServedAdapter();
  if (!bus || !adapter) return std::nullopt;
  if (knownOnly) return objects_.KnownDevices();

  const std::uint64_t epoch = adapterEpoch_;
  auto seen = std::make_shared<TqmbBluezObjects::Sightings>();
  objects_.OpenLog(seen);
  bool completed = false;
  if (BeginDiscovery(*bus, adapter->Path)) {
    const bool adapterChanged = loop_->waitWorker([&] { return adapterEpoch_ != epoch; },
                                                  loop_->now() + kInquiryUnit * length, stop);
    completed = !adapterChanged && !stop.stop_requested();
    EndDiscovery(*bus, adapter->Path);
  }
  objects_.CloseLog(seen);
  if (!completed) return std::nullopt;
  return *seen;
}

bool TqmbBluezBackend::BeginDiscovery(TqmbBluezBus& bus, const std::string& path) {
  std::lock_guard lock(discoveryMutex_);
  if (discoveries_ == 0 &&
      !bus.Call({QMB_BLUEZ_SERVICE, path, QMB_BLUEZ_ADAPTER, "StartDiscovery"}, {}).Ok) {
    return false;
  }
  ++discoveries_;
  return true;
}

void TqmbBluezBackend::EndDiscovery(TqmbBluezBus& bus, const std::string& path) {
  std::lock_guard lock(discoveryMutex_);
  if (--discoveries_ == 0)
    bus.Call({QMB_BLUEZ_SERVICE, path, QMB_BLUEZ_ADAPTER, "StopDiscovery"}, {});
}

std::int32_t TqmbBluezBackend::StartInquiry(std::uint8_t, TqmbSinkPtr) {
  return QMB_NOT_SUPPORTED;
}

void TqmbBluezBackend::CancelInquiry(const TqmbSinkPtr&) {}

std::optional<std::string> TqmbBluezBackend::RemoteName(const TqmbBdAddr& address) {
  const auto device = objects_.FindDevice(address);
  return device ? device->Name : std::nullopt;
}

std::optional<std::uint32_t> TqmbBluezBackend::RemoteClass(const TqmbBdAddr& address) {
  const auto device = objects_.FindDevice(address);
  return device ? device->Class : std::nullopt;
}

TqmbServiceSearch TqmbBluezBackend::SearchServices(const TqmbBdAddr& address,
                                                   const TqmbGuid& classUuid) {
  const auto adapter = objects_.ServedAdapter();
  if (!adapter || !adapter->Address) return {};
  return qmbBluezSearchServices(*adapter->Address, address, classUuid);
}

std::int32_t TqmbBluezBackend::Pair(const TqmbBdAddr& address, const std::string& pin) {
  const auto bus = Bus();
  const auto adapter = objects_.ServedAdapter();
  if (!bus || !adapter) return QMB_INTERNAL_ERROR;
  const std::string path = qmbBluezDevicePath(adapter->Path, address);
  agent_.BeginPairing(path, pin);
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, path, QMB_BLUEZ_DEVICE, "Pair"}, {}, {}, {}, kPairTimeout);
  agent_.EndPairing(path);
  return reply.Ok ? QMB_SUCCESS : pairResult(reply.ErrorName, reply.ErrorMessage);
}

std::int32_t TqmbBluezBackend::Unpair(const TqmbBdAddr& address) {
  const auto bus = Bus();
  const auto adapter = objects_.ServedAdapter();
  if (!bus || !adapter) return QMB_INTERNAL_ERROR;
  const auto reply =
      bus->Call({QMB_BLUEZ_SERVICE, adapter->Path, QMB_BLUEZ_ADAPTER, "RemoveDevice"},
                appendPath(qmbBluezDevicePath(adapter->Path, address)));
  return reply.Ok ? QMB_SUCCESS : QMB_INTERNAL_ERROR;
}

bool TqmbBluezBackend::SetAuthenticationHandler(TqmbAuthenticationHandler handler) {
  return agent_.SetHandler(std::move(handler));
}

TqmbRfcommLink TqmbBluezBackend::ConnectRfcomm(const TqmbBdAddr& address, std::uint8_t channel,
                                               bool authenticate, bool encrypt,
                                               std::stop_token stop) {
  const auto adapter = objects_.ServedAdapter();
  if (!adapter || !adapter->Address) return {QMB_UNABLE_CONNECT, -1};
  return qmbBluezConnectRfcomm(*adapter->Address, address, channel, authenticate, encrypt, stop);
}

}  // namespace qmb
