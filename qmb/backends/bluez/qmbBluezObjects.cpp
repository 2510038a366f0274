/*
 * Keeps a mutex-guarded mirror of the daemon's adapters and devices, keyed by object path. Reset
 * loads a whole object map, the other mutators apply the daemon's interface and property changes,
 * and lookups return copies. Each device carries its adapter's path: removing an adapter drops its
 * devices, and KnownDevices selects by it. Open logs are shared vectors that SightLocked extends
 * when a device of their adapter is added or reports RSSI. The Locked helpers expect mutex_ held.
 */
#include "backends/bluez/qmbBluezObjects.h"

#include <algorithm>

#include "backends/bluez/qmbBluezAddress.h"

namespace qmb {

namespace {

// Only the properties a message carried are applied, so a partial change leaves the rest alone.
// The adapter takes the address parse result as it is, while a device keeps its old address when
// parsing fails.
void applyAdapter(TqmbBluezObjects::Adapter& adapter, const TqmbBluezProperties& properties) {
  if (properties.Address) adapter.Address = qmbBluezParseAddress(*properties.Address);
  if (properties.Alias) adapter.Alias = *properties.Alias;
  if (properties.Powered) adapter.Powered = *properties.Powered;
}

void applyDevice(TqmbBluezObjects::Device& device, const TqmbBluezProperties& properties) {
  if (properties.Address) {
    if (auto address = qmbBluezParseAddress(*properties.Address)) device.Address = *address;
  }
  if (properties.Adapter) device.AdapterPath = *properties.Adapter;
  if (properties.Name) device.Name = properties.Name;
  if (properties.Class) device.Class = properties.Class;
}

bool contains(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Open logs stay, but nothing loaded here counts as sighted.
void TqmbBluezObjects::Reset(const TqmbBluezObjectMap& objects) {
  std::lock_guard lock(mutex_);
  adapters_.clear();
  devices_.clear();
  for (const auto& [path, interfaces] : objects)
    AddLocked(path, interfaces);
}

void TqmbBluezObjects::Clear() {
  Reset({});
}

void TqmbBluezObjects::AddInterfaces(const std::string& path,
                                     const TqmbBluezInterfaces& interfaces) {
  std::lock_guard lock(mutex_);
  AddLocked(path, interfaces);
  // Only devices added while a log is open are sighted.
  if (interfaces.Device) SightLocked(path);
}

void TqmbBluezObjects::AddLocked(const std::string& path, const TqmbBluezInterfaces& interfaces) {
  if (interfaces.Adapter) {
    // operator[] creates the entry on first sight, so a repeated add merges into it.
    Adapter& adapter = adapters_[path];
    adapter.Path = path;
    applyAdapter(adapter, *interfaces.Adapter);
  }
  if (interfaces.Device) {
    // The path names the adapter and the address, in case the properties leave them out.
    Device& device = devices_[path];
    // /org/bluez/hci0/dev_1 gives /org/bluez/hci0; a path without '/' stays whole, since rfind
    // returns npos. The address falls back to a zeroed TqmbBdAddr when the path yields none.
    device.AdapterPath = path.substr(0, path.rfind('/'));
    device.Address = qmbBluezAddressFromPath(path).value_or(TqmbBdAddr{});
    applyDevice(device, *interfaces.Device);
  }
}

void TqmbBluezObjects::RemoveInterfaces(const std::string& path,
                                        const std::vector<std::string>& interfaces) {
  std::lock_guard lock(mutex_);
  if (contains(interfaces, QMB_BLUEZ_DEVICE)) devices_.erase(path);
  if (contains(interfaces, QMB_BLUEZ_ADAPTER)) {
    adapters_.erase(path);
    // Removing an adapter also drops every device whose AdapterPath names it.
    std::erase_if(devices_, [&](const auto& entry) { return entry.second.AdapterPath == path; });
  }
}

void TqmbBluezObjects::ChangeProperties(const std::string& path, const std::string& interface,
                                        const TqmbBluezProperties& changed,
                                        const std::vector<std::string>& invalidated) {
  std::lock_guard lock(mutex_);
  // Changes for unknown paths are ignored; only Reset and AddInterfaces create entries.
  if (interface == QMB_BLUEZ_ADAPTER) {
    if (auto it = adapters_.find(path); it != adapters_.end()) applyAdapter(it->second, changed);
    return;
  }
  if (interface != QMB_BLUEZ_DEVICE) return;
  auto it = devices_.find(path);
  if (it == devices_.end()) return;
  applyDevice(it->second, changed);
  // Name and Class are the device's only optional fields, so only they can return to unknown.
  if (contains(invalidated, "Name")) it->second.Name.reset();
  if (contains(invalidated, "Class")) it->second.Class.reset();
  // The daemon reports a device found again by an inquiry through its signal strength.
  if (changed.HasRssi) SightLocked(path);
}

void TqmbBluezObjects::SetAlias(const std::string& adapterPath, const std::string& alias) {
  std::lock_guard lock(mutex_);
  // Unknown adapters are ignored.
  if (auto it = adapters_.find(adapterPath); it != adapters_.end()) it->second.Alias = alias;
}

std::vector<std::string> TqmbBluezObjects::AdapterPaths() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> paths;
  for (const auto& [path, adapter] : adapters_)
    paths.push_back(path);
  return paths;
}

std::optional<TqmbBluezObjects::Adapter> TqmbBluezObjects::FindAdapter(
    const std::string& adapterPath) const {
  std::lock_guard lock(mutex_);
  const auto it = adapters_.find(adapterPath);
  return it == adapters_.end() ? std::nullopt : std::optional<Adapter>(it->second);
}

std::optional<TqmbBluezObjects::Device> TqmbBluezObjects::FindDevice(
    const std::string& adapterPath, const TqmbBdAddr& address) const {
  std::lock_guard lock(mutex_);
  // The device key is built from the adapter path and address, so a device of an unknown adapter
  // is never returned.
  if (!adapters_.contains(adapterPath)) return std::nullopt;
  const auto it = devices_.find(qmbBluezDevicePath(adapterPath, address));
  return it == devices_.end() ? std::nullopt : std::optional<Device>(it->second);
}

std::vector<TqmbBdAddr> TqmbBluezObjects::KnownDevices(const std::string& adapterPath) const {
  std::lock_guard lock(mutex_);
  std::vector<TqmbBdAddr> known;
  for (const auto& [path, device] : devices_) {
    if (device.AdapterPath == adapterPath) known.push_back(device.Address);
  }
  return known;
}

void TqmbBluezObjects::OpenLog(const std::string& adapterPath,
                               const std::shared_ptr<Sightings>& log) {
  std::lock_guard lock(mutex_);
  // One log may be opened for several adapters.
  logs_.push_back({adapterPath, log});
}

void TqmbBluezObjects::CloseLog(const std::shared_ptr<Sightings>& log) {
  std::lock_guard lock(mutex_);
  // Compares pointers, so every entry sharing this log goes, whatever its adapter.
  std::erase_if(logs_, [&](const Log& open) { return open.Seen == log; });
}

void TqmbBluezObjects::SightLocked(const std::string& devicePath) {
  const auto it = devices_.find(devicePath);
  if (it == devices_.end()) return;
  const Device& device = it->second;
  for (const auto& log : logs_) {
    if (log.AdapterPath != device.AdapterPath) continue;
    // The linear search keeps each address once per log, in first-sighting order.
    if (std::find(log.Seen->begin(), log.Seen->end(), device.Address) == log.Seen->end()) {
      log.Seen->push_back(device.Address);
    }
  }
}

}  // namespace qmb
