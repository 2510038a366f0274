#include "backends/bluez/qmbBluezObjects.h"

#include <algorithm>

#include "backends/bluez/qmbBluezAddress.h"

namespace qmb {

namespace {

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

TqmbBluezObjects::TqmbBluezObjects(std::string wantedAdapter) : wanted_(std::move(wantedAdapter)) {}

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
  if (interfaces.Device) SightLocked(path);
}

void TqmbBluezObjects::AddLocked(const std::string& path, const TqmbBluezInterfaces& interfaces) {
  if (interfaces.Adapter) {
    Adapter& adapter = adapters_[path];
    adapter.Path = path;
    applyAdapter(adapter, *interfaces.Adapter);
  }
  if (interfaces.Device) {
    // The path names the adapter and the address, in case the properties leave them out.
    Device& device = devices_[path];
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
    std::erase_if(devices_, [&](const auto& entry) { return entry.second.AdapterPath == path; });
  }
}

void TqmbBluezObjects::ChangeProperties(const std::string& path, const std::string& interface,
                                        const TqmbBluezProperties& changed,
                                        const std::vector<std::string>& invalidated) {
  std::lock_guard lock(mutex_);
  if (interface == QMB_BLUEZ_ADAPTER) {
    if (auto it = adapters_.find(path); it != adapters_.end()) applyAdapter(it->second, changed);
    return;
  }
  if (interface != QMB_BLUEZ_DEVICE) return;
  auto it = devices_.find(path);
  if (it == devices_.end()) return;
  applyDevice(it->second, changed);
  if (contains(invalidated, "Name")) it->second.Name.reset();
  if (contains(invalidated, "Class")) it->second.Class.reset();
  // The daemon reports a device found again by an inquiry through its signal strength.
  if (changed.HasRssi) SightLocked(path);
}

void TqmbBluezObjects::SetAlias(const std::string& adapterPath, const std::string& alias) {
  std::lock_guard lock(mutex_);
  if (auto it = adapters_.find(adapterPath); it != adapters_.end()) it->second.Alias = alias;
}

const TqmbBluezObjects::Adapter* TqmbBluezObjects::ServedLocked() const {
  const auto it = wanted_.empty() ? adapters_.begin() : adapters_.find(wanted_);
  return it == adapters_.end() ? nullptr : &it->second;
}

std::optional<TqmbBluezObjects::Adapter> TqmbBluezObjects::ServedAdapter() const {
  std::lock_guard lock(mutex_);
  const Adapter* adapter = ServedLocked();
  return adapter ? std::optional<Adapter>(*adapter) : std::nullopt;
}

std::optional<TqmbBluezObjects::Device> TqmbBluezObjects::FindDevice(
    const TqmbBdAddr& address) const {
  std::lock_guard lock(mutex_);
  const Adapter* adapter = ServedLocked();
  if (adapter == nullptr) return std::nullopt;
  const auto it = devices_.find(qmbBluezDevicePath(adapter->Path, address));
  return it == devices_.end() ? std::nullopt : std::optional<Device>(it->second);
}

std::vector<TqmbBdAddr> TqmbBluezObjects::KnownDevices() const {
  std::lock_guard lock(mutex_);
  std::vector<TqmbBdAddr> known;
  const Adapter* adapter = ServedLocked();
  if (adapter == nullptr) return known;
  for (const auto& [path, device] : devices_) {
    if (device.AdapterPath == adapter->Path) known.push_back(device.Address);
  }
  return known;
}

void TqmbBluezObjects::OpenLog(const std::shared_ptr<Sightings>& log) {
  std::lock_guard lock(mutex_);
  logs_.push_back(log);
}

void TqmbBluezObjects::CloseLog(const std::shared_ptr<Sightings>& log) {
  std::lock_guard lock(mutex_);
  std::erase(logs_, log);
}

void TqmbBluezObjects::SightLocked(const std::string& devicePath) {
  const Adapter* adapter = ServedLocked();
  const auto it = devices_.find(devicePath);
  if (adapter == nullptr || it == devices_.end() || it->second.AdapterPath != adapter->Path) return;
  for (const auto& log : logs_) {
    if (std::find(log->begin(), log->end(), it->second.Address) == log->end()) {
      log->push_back(it->second.Address);
    }
  }
}

}  // namespace qmb
