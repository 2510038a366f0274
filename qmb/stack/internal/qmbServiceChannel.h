// The RFCOMM channel a connection asks the stack for.
#pragma once

#include <cstdint>

#include "core/qmbUUIDs.h"

namespace qmb {

class TqmbBluetoothDevice;
class TqmbBluetoothRadio;

// The channel of the device's first record of serviceClass that has one. A device without such a
// record gives QMB_SERVICE_NOT_FOUND on every stack: unlike EnumServices, the search never pairs
// and retries, since a connection must tell a missing service from a failing driver.
std::int32_t qmbFindServiceChannel(const TqmbBluetoothRadio& radio,
                                   const TqmbBluetoothDevice& device, const TqmbGuid& serviceClass,
                                   std::uint8_t& channel);

}  // namespace qmb
