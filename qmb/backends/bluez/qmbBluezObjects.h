// What the back-end knows of the daemon's adapters and devices, kept current from the daemon's
// signals, and which devices each running inquiry has seen. Safe to use from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backends/bluez/qmbBluezMessages.h"
#include "core/qmbConsts.h"

namespace qmb {

class TqmbBluezObjects {
 public:
  struct Adapter {
    std::string Path;
    std::optional<TqmbBdAddr> Address;
    std::string Alias;
    bool Powered = false;
  };
  struct Device {
    std::string AdapterPath;
    TqmbBdAddr Address{};
    std::optional<std::string> Name;
    std::optional<std::uint32_t> Class;
  };
  // Devices of one adapter, once each, in the order they were first seen.
  using Sightings = std::vector<TqmbBdAddr>;

  void Reset(const TqmbBluezObjectMap& objects);
  void Clear();
  void AddInterfaces(const std::string& path, const TqmbBluezInterfaces& interfaces);
  void RemoveInterfaces(const std::string& path, const std::vector<std::string>& interfaces);
  void ChangeProperties(const std::string& path, const std::string& interface,
                        const TqmbBluezProperties& changed,
                        const std::vector<std::string>& invalidated);
  void SetAlias(const std::string& adapterPath, const std::string& alias);

  std::vector<std::string> AdapterPaths() const;
  std::optional<Adapter> FindAdapter(const std::string& adapterPath) const;
  std::optional<Device> FindDevice(const std::string& adapterPath, const TqmbBdAddr& address) const;
  std::vector<TqmbBdAddr> KnownDevices(const std::string& adapterPath) const;

  // A log collects the devices of the adapter that appear, or report a signal strength, while it
  // is open.
  void OpenLog(const std::string& adapterPath, const std::shared_ptr<Sightings>& log);
  void CloseLog(const std::shared_ptr<Sightings>& log);

 private:
  struct Log {
    std::string AdapterPath;
    std::shared_ptr<Sightings> Seen;
  };

  void AddLocked(const std::string& path, const TqmbBluezInterfaces& interfaces);
  void SightLocked(const std::string& devicePath);

  mutable std::mutex mutex_;
  std::map<std::string, Adapter> adapters_;
  std::map<std::string, Device> devices_;
  std::vector<Log> logs_;
};

}  // namespace qmb
