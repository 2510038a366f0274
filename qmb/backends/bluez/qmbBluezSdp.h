// Service search over the kernel's L2CAP socket with the SDP client of libbluetooth.
#pragma once

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>

#include <cstdint>
#include <vector>

#include "stack/qmbBluetoothStack.h"

namespace qmb {

// A record as the attribute list of a search answer: a data element sequence of attribute ID and
// value pairs, in ID order.
std::vector<std::uint8_t> qmbBluezAttributeList(const sdp_record_t* record);
// The search pattern UUID in the form qmbSdpUuidBits gives it.
uuid_t qmbBluezSdpUuid(const TqmbGuid& guid);
// Every record of the class (the L2CAP UUID matches all), asked through the local radio.
TqmbServiceSearch qmbBluezSearchServices(const TqmbBdAddr& local, const TqmbBdAddr& remote,
                                         const TqmbGuid& classUuid);

}  // namespace qmb
