/*
 * Converts GUIDs between three forms: upper-case hyphenated text, the field struct and 16 bytes in
 * network order. Parsing reads the 32 hex digits into bytes and hands them to qmbGuidFromBytes, so
 * text and bytes share one field layout.
 */
#include "core/qmbUUIDs.h"

#include <cstdio>

#include "core/qmbFuncs.h"

namespace qmb {

std::string qmbGuidToString(const TqmbGuid& guid) {
  // Holds 36 characters of 8-4-4-4-12 digits plus the terminator. The precision flags zero-pad
  // each field, so 0x1105 in D1 prints as 00001105.
  char text[37];
  std::snprintf(text, sizeof text, "%.8X-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X", guid.D1,
                guid.D2, guid.D3, guid.D4[0], guid.D4[1], guid.D4[2], guid.D4[3], guid.D4[4],
                guid.D4[5], guid.D4[6], guid.D4[7]);
  return text;
}

bool qmbStringToGuid(const std::string& text, TqmbGuid& guid) {
  std::string body = text;
  // Braces are stripped only when both are present around a 36-character body; any other length
  // fails at the next check.
  if (body.size() == 38 && body.front() == '{' && body.back() == '}') {
    body = body.substr(1, 36);
  }
  if (body.size() != 36) return false;
  std::array<std::uint8_t, 16> bytes{};
  std::size_t at = 0;
  for (std::size_t i = 0; i < 16; ++i) {
    // Hyphens are required at text positions 8, 13, 18 and 23, checked just before the byte that
    // would start there. With the length fixed at 36, the 32 digits and 4 hyphens read exactly to
    // the end.
    if (at == 8 || at == 13 || at == 18 || at == 23) {
      if (body[at] != '-') return false;
      ++at;
    }
    unsigned value = 0;
    for (int digit = 0; digit < 2; ++digit) {
      const int nibble = qmbHexDigit(static_cast<unsigned char>(body[at++]));
      if (nibble < 0) return false;
      value = value << 4 | static_cast<unsigned>(nibble);
    }
    bytes[i] = static_cast<std::uint8_t>(value);
  }
  guid = qmbGuidFromBytes(bytes.data());
  return true;
}

TqmbGuid qmbGuidFromBytes(const std::uint8_t* bytes) {
  TqmbGuid guid;
  guid.D1 = static_cast<std::uint32_t>(bytes[0]) << 24 |
            static_cast<std::uint32_t>(bytes[1]) << 16 | static_cast<std::uint32_t>(bytes[2]) << 8 |
            bytes[3];
  guid.D2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  guid.D3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i)
    guid.D4[static_cast<std::size_t>(i)] = bytes[8 + i];
  return guid;
}

std::array<std::uint8_t, 16> qmbGuidToBytes(const TqmbGuid& guid) {
  std::array<std::uint8_t, 16> bytes{};
  bytes[0] = static_cast<std::uint8_t>(guid.D1 >> 24);
  bytes[1] = static_cast<std::uint8_t>(guid.D1 >> 16);
  bytes[2] = static_cast<std::uint8_t>(guid.D1 >> 8);
  bytes[3] = static_cast<std::uint8_t>(guid.D1);
  bytes[4] = static_cast<std::uint8_t>(guid.D2 >> 8);
  bytes[5] = static_cast<std::uint8_t>(guid.D2);
  bytes[6] = static_cast<std::uint8_t>(guid.D3 >> 8);
  bytes[7] = static_cast<std::uint8_t>(guid.D3);
  for (int i = 0; i < 8; ++i)
    bytes[8 + static_cast<std::size_t>(i)] = guid.D4[static_cast<std::size_t>(i)];
  return bytes;
}

}  // namespace qmb
