// SDP data elements as a service record carries them: each with its type and size descriptor and
// big-endian contents. What the simulated air writes and the Linux stack searches alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/qmbUUIDs.h"

namespace qmb {

// The encoded bytes of one data element.
using TqmbSdpElement = std::vector<std::uint8_t>;

TqmbSdpElement qmbSdpUint8(std::uint8_t value);
TqmbSdpElement qmbSdpUint16(std::uint16_t value);
TqmbSdpElement qmbSdpUint32(std::uint32_t value);
// The shortest form of the UUID: see qmbSdpUuidBits.
TqmbSdpElement qmbSdpUuid(const TqmbGuid& uuid);
// A text string with an 8-bit size up to 255 bytes, a 16-bit size above; at most 0xFFFF bytes.
TqmbSdpElement qmbSdpText(const std::string& text);
// A sequence of the elements with the smallest size descriptor that holds them.
TqmbSdpElement qmbSdpSequence(const std::vector<TqmbSdpElement>& items);

// 16 or 32 for a UUID built on the Bluetooth base UUID (by the size of its value), 128 otherwise.
int qmbSdpUuidBits(const TqmbGuid& uuid);

}  // namespace qmb
