// Bluetooth addresses as the daemon writes them ("AA:BB:CC:DD:EE:FF", object paths) and as the
// kernel sockets take them.
#pragma once

#include <bluetooth/bluetooth.h>

#include <optional>
#include <string>

#include "core/qmbConsts.h"

namespace qmb {

// "AA:BB:CC:DD:EE:FF" in either case; nullopt for anything else.
std::optional<TqmbBdAddr> qmbBluezParseAddress(const std::string& text);
// The device object an adapter keeps for an address: adapterPath + "/dev_AA_BB_CC_DD_EE_FF".
std::string qmbBluezDevicePath(const std::string& adapterPath, const TqmbBdAddr& address);
// The address a device object path ends with; nullopt when the path names no device.
std::optional<TqmbBdAddr> qmbBluezAddressFromPath(const std::string& devicePath);
bdaddr_t qmbBluezToBdaddr(const TqmbBdAddr& address);

}  // namespace qmb
