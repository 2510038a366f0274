// GUIDs and the Bluetooth UUIDs the library uses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qmb {

struct TqmbGuid {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::array<std::uint8_t, 8> D4{};

  friend bool operator==(const TqmbGuid&, const TqmbGuid&) = default;
};

// The Bluetooth Base UUID 00000000-0000-1000-8000-00805F9B34FB.
constexpr TqmbGuid QMB_BLUETOOTH_BASE_UUID{
    0, 0, 0x1000, {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB}};

// The base UUID carrying a 16- or 32-bit short UUID in its first field.
constexpr TqmbGuid qmbShortUuid(std::uint32_t value) {
  TqmbGuid guid = QMB_BLUETOOTH_BASE_UUID;
  guid.D1 = value;
  return guid;
}

constexpr std::uint16_t QMB_UUID16_L2CAP = 0x0100;
constexpr std::uint16_t QMB_UUID16_RFCOMM = 0x0003;
constexpr std::uint16_t QMB_UUID16_OBEX = 0x0008;
constexpr std::uint16_t QMB_UUID16_SERIAL_PORT = 0x1101;
constexpr std::uint16_t QMB_UUID16_OBEX_OBJECT_PUSH = 0x1105;
constexpr TqmbGuid QMB_L2CAP_UUID = qmbShortUuid(QMB_UUID16_L2CAP);
constexpr TqmbGuid QMB_OBEX_OBJECT_PUSH_UUID = qmbShortUuid(QMB_UUID16_OBEX_OBJECT_PUSH);

// "00001105-0000-1000-8000-00805F9B34FB": upper-case digits, no braces.
std::string qmbGuidToString(const TqmbGuid& guid);
// Reads that form (either case, braces allowed); false when the text is not a GUID.
bool qmbStringToGuid(const std::string& text, TqmbGuid& guid);
// The 128-bit UUID in network order: D1 from bytes 0-3, D2 from 4-5, D3 from 6-7, D4 from 8-15.
TqmbGuid qmbGuidFromBytes(const std::uint8_t* bytes);
std::array<std::uint8_t, 16> qmbGuidToBytes(const TqmbGuid& guid);

}  // namespace qmb
