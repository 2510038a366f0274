/*
 * Tracks the BlueZ daemon's Bluetooth adapters over D-Bus and assigns them to a fixed number of
 * radio slots. Opening the first slot connects to the bus, starts the agent, subscribes to object,
 * property and name-owner signals and loads all managed objects; closing the last slot tears this
 * down. Each change to the object list runs AfterUpdate. It lets the slot table follow the present
 * adapters, bumps the epoch of each slot whose adapter changed, wakes the loop's workers and posts
 * stack-changed messages for open slots to the loader's sink. mutex_ guards the slot table, open
 * flags, bus and sink.
 */
#include "backends/bluez/qmbBluezAdapters.h"

#include <string_view>

#include "core/qmbMessages.h"

namespace qmb {

namespace {

constexpr const char* kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
constexpr const char* kOwnerMatch =
    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.bluez'";
// Reason given for each adapter that found no free slot.
constexpr const char* kAllSlotsTaken = "all four radio slots are taken";

}  // namespace

TqmbBluezAdapters::TqmbBluezAdapters(std::string busAddress)
    : busAddress_(std::move(busAddress)),
      agent_([this](const std::string& adapterPath, TqmbBluetoothApi& slot) {
        // The agent asks which slot an adapter holds; the lookup takes mutex_ like every other
        // reader of the slot table.
        return SlotOfAdapter(adapterPath, slot);
      }) {}

TqmbBluezAdapters::~TqmbBluezAdapters() {
  Disconnect();
}

void TqmbBluezAdapters::Open(TqmbBluetoothApi slot, TqmbSinkPtr loaderSink) {
  {
    std::lock_guard lock(mutex_);
    open_.at(slot) = true;
    // Each Open replaces the loop and the sink, so the last caller's sink receives later stack
    // changes. Without a sink, the calling thread's current loop is used.
    loop_ = loaderSink ? &loaderSink->Loop() : &EventLoop::current();
    loaderSink_ = std::move(loaderSink);
    // Once a bus exists, later Opens only mark their slot.
    if (bus_) return;
  }
  Connect();
}

void TqmbBluezAdapters::Close(TqmbBluetoothApi slot) {
  {
    std::lock_guard lock(mutex_);
    open_.at(slot) = false;
    // Disconnects only when no slot is left open.
    for (bool open : open_) {
      if (open) return;
    }
  }
  Disconnect();
}

void TqmbBluezAdapters::Connect() {
  auto bus = TqmbBluezBus::Connect(busAddress_, [this] { OnLost(); });
  // A failed connection leaves bus_ empty, so the next Open tries again.
  if (!bus) return;
  {
    std::lock_guard lock(mutex_);
    bus_ = bus;
  }
  agent_.Start(bus);
  // The first load is the state the loader asks about next; only later changes are posted.
  bus->RunAndWait([this](sd_bus* b, const TqmbBluezBus::Done& done) {
    Watch(b);
    Resync(b, false, [done] { done({}); });
  });
}

void TqmbBluezAdapters::Disconnect() {
  std::shared_ptr<TqmbBluezBus> bus;
  {
    std::lock_guard lock(mutex_);
    // The bus is taken out under the lock, so a second Disconnect finds none and returns. The sink
    // is dropped, so no change is posted afterwards.
    bus = std::move(bus_);
    loaderSink_.reset();
  }
  if (!bus) return;
  agent_.Stop();
  bus->Close();
  objects_.Clear();
  {
    std::lock_guard lock(mutex_);
    slots_.Clear();
  }
  // Every epoch is bumped and the workers are woken, so a slot's old epoch no longer matches after
  // the bus is gone.
  for (auto& epoch : epochs_)
    ++epoch;
  loop_->wakeWorkers();
}

std::shared_ptr<TqmbBluezBus> TqmbBluezAdapters::Bus() const {
  std::lock_guard lock(mutex_);
  return bus_;
}

std::optional<TqmbBluezObjects::Adapter> TqmbBluezAdapters::Served(TqmbBluetoothApi slot) const {
  std::string path;
  {
    std::lock_guard lock(mutex_);
    path = slots_.Held(slot);
  }
  // An empty path means the slot holds no adapter; the adapter's details are looked up in objects_
  // outside the lock.
  return path.empty() ? std::nullopt : objects_.FindAdapter(path);
}

std::vector<TqmbRadioLeftOut> TqmbBluezAdapters::LeftOut() const {
  std::vector<std::string> paths;
  {
    std::lock_guard lock(mutex_);
    paths = slots_.LeftOut();
  }
  std::vector<TqmbRadioLeftOut> leftOut;
  for (const std::string& path : paths) {
    const auto adapter = objects_.FindAdapter(path);
    leftOut.push_back(
        {qmbRadioName(qmbBluezInterfaceName(path), adapter ? adapter->Alias : ""), kAllSlotsTaken});
  }
  return leftOut;
}

bool TqmbBluezAdapters::SlotOfAdapter(const std::string& adapterPath,
                                      TqmbBluetoothApi& slot) const {
  std::lock_guard lock(mutex_);
  return slots_.SlotOf(adapterPath, slot);
}

void TqmbBluezAdapters::Watch(sd_bus* bus) {
  sd_bus_match_signal_async(bus, nullptr, QMB_BLUEZ_SERVICE, nullptr, kObjectManager,
                            "InterfacesAdded", OnInterfacesAdded, nullptr, this);
  sd_bus_match_signal_async(bus, nullptr, QMB_BLUEZ_SERVICE, nullptr, kObjectManager,
                            "InterfacesRemoved", OnInterfacesRemoved, nullptr, this);
  sd_bus_match_signal_async(bus, nullptr, QMB_BLUEZ_SERVICE, nullptr, kProperties,
                            "PropertiesChanged", OnPropertiesChanged, nullptr, this);
  sd_bus_add_match_async(bus, nullptr, kOwnerMatch, OnNameOwnerChanged, nullptr, this);
}

void TqmbBluezAdapters::Resync(sd_bus* bus, bool announce, std::function<void()> done) {
  const int r =
      TqmbBluezBus::CallAsync(bus, {QMB_BLUEZ_SERVICE, "/", kObjectManager, "GetManagedObjects"},
                              {}, [this, announce, done](sd_bus_message* reply) {
                                TqmbBluezObjectMap objects;
                                // An error reply, or one that cannot be read, resets objects_ to
                                // empty, as if no adapter were present.
                                if (sd_bus_message_is_method_error(reply, nullptr) ||
                                    qmbBluezReadObjects(reply, objects) < 0) {
                                  objects.clear();
                                }
                                objects_.Reset(objects);
                                AfterUpdate(announce);
                                if (done) done();
                              });
  // If the call was not even sent, done still runs, so whoever waits on it is released.
  if (r < 0 && done) done();
  agent_.Register(bus);
}

void TqmbBluezAdapters::AfterUpdate(bool announce) {
  const std::vector<std::string> present = objects_.AdapterPaths();
  std::vector<TqmbMessage> changes;
  TqmbSinkPtr sink;
  bool moved = false;
  {
    std::lock_guard lock(mutex_);
    // Follow moves the slot table to the present adapters and returns each slot's previous path
    // for comparison.
    const TqmbBluezSlots::Paths before = slots_.Follow(present);
    for (int index = 0; index < QMB_STACK_COUNT; ++index) {
      const auto slot = static_cast<TqmbBluetoothApi>(index);
      const std::string& now = slots_.Held(slot);
      if (before[slot] == now) continue;
      ++epochs_[slot];
      moved = true;
      // Epochs change for every moved slot, even on the first load or for closed slots; only the
      // messages are limited to open slots when announcing.
      if (!announce || !open_[slot]) continue;
      // A slot that passes from one adapter to another loses the first before it gains the next.
      if (!before[slot].empty()) changes.push_back(qmbStackChangedMessage(slot, false));
      if (!now.empty()) changes.push_back(qmbStackChangedMessage(slot, true));
    }
    sink = loaderSink_;
  }
  // Workers are woken and messages are posted only after the lock is released.
  if (moved) loop_->wakeWorkers();
  if (!sink) return;
  for (const TqmbMessage& change : changes)
    sink->Post(change);
}

void TqmbBluezAdapters::OnLost() {
  objects_.Clear();
  AfterUpdate(true);
}

int TqmbBluezAdapters::OnInterfacesAdded(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezAdapters*>(userdata);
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

int TqmbBluezAdapters::OnInterfacesRemoved(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezAdapters*>(userdata);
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

int TqmbBluezAdapters::OnPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezAdapters*>(userdata);
  const char* interface = nullptr;
  if (sd_bus_message_read(message, "s", &interface) < 0) return 0;
  const std::string_view name = interface;
  // Only adapter and device properties matter; other interfaces are dropped before their body is
  // read.
  if (name != QMB_BLUEZ_ADAPTER && name != QMB_BLUEZ_DEVICE) return 0;
  TqmbBluezProperties changed;
  std::vector<std::string> invalidated;
  if (qmbBluezReadProperties(message, changed) < 0 ||
      qmbBluezReadStrings(message, invalidated) < 0) {
    return 0;
  }
  // Property changes update objects_ only; slots move solely in AfterUpdate, which this handler
  // does not run.
  self->objects_.ChangeProperties(sd_bus_message_get_path(message), interface, changed,
                                  invalidated);
  return 0;
}

int TqmbBluezAdapters::OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* self = static_cast<TqmbBluezAdapters*>(userdata);
  const char* name = nullptr;
  const char* oldOwner = nullptr;
  const char* newOwner = nullptr;
  if (sd_bus_message_read(message, "sss", &name, &oldOwner, &newOwner) < 0) return 0;
  // A daemon that ends sends no removals: everything it had is gone with it.
  self->OnLost();
  // An empty new owner means the daemon went away. Otherwise a new daemon took the name, and
  // everything is loaded again with the changes announced.
  if (*newOwner != '\0') self->Resync(sd_bus_message_get_bus(message), true, nullptr);
  return 0;
}

}  // namespace qmb
