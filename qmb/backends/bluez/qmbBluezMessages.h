// Reading the daemon's property dictionaries out of D-Bus messages: only what the back-end uses.
#pragma once

#include <systemd/sd-bus.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qmb {

constexpr const char* QMB_BLUEZ_SERVICE = "org.bluez";
constexpr const char* QMB_BLUEZ_ADAPTER = "org.bluez.Adapter1";
constexpr const char* QMB_BLUEZ_DEVICE = "org.bluez.Device1";

// The properties of one interface that a message carried; absent ones stay empty.
struct TqmbBluezProperties {
  std::optional<std::string> Address;
  std::optional<std::string> Alias;
  std::optional<std::string> Name;
  std::optional<std::string> Adapter;  // a device's adapter object path
  std::optional<std::uint32_t> Class;
  std::optional<bool> Powered;
  bool HasRssi = false;
};

// The adapter and device interfaces of one object.
struct TqmbBluezInterfaces {
  std::optional<TqmbBluezProperties> Adapter;
  std::optional<TqmbBluezProperties> Device;
};

using TqmbBluezObjectMap = std::map<std::string, TqmbBluezInterfaces>;

// Each reads one value at the message's read position and returns a negative errno on a
// malformed message.
int qmbBluezReadProperties(sd_bus_message* message, TqmbBluezProperties& properties);  // a{sv}
int qmbBluezReadInterfaces(sd_bus_message* message, TqmbBluezInterfaces& interfaces);  // a{sa{sv}}
int qmbBluezReadObjects(sd_bus_message* message, TqmbBluezObjectMap& objects);  // a{oa{sa{sv}}}
int qmbBluezReadStrings(sd_bus_message* message, std::vector<std::string>& strings);  // as

}  // namespace qmb
