/*
 * Turns UTF-8 text into the payloads of OBEX Name, Type, Target and Who headers. Every encoder
 * first converts the text to UTF-16 with qmbUtf8ToUtf16. Names then keep both bytes of each unit,
 * while types and identifiers keep only the low byte or parse hexadecimal digits.
 */
#include "obex/qmbOBEXText.h"

#include <algorithm>

#include "core/qmbExceptions.h"
#include "core/qmbFuncs.h"

namespace qmb {

namespace {

std::uint8_t LowByte(char16_t unit) {
  return static_cast<std::uint8_t>(unit & 0xFF);
}

}  // namespace

std::u16string qmbUtf8ToUtf16(const std::string& text) {
  std::u16string units;
  // One UTF-8 byte never makes more than one UTF-16 unit, so the text's size is enough capacity.
  units.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = qmbNextCodePoint(text, at);
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      // A code point above U+FFFF becomes a surrogate pair; U+1F600 gives 0xF600, then
      // 0xD800+0x3D=0xD83D and 0xDC00+0x200=0xDE00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

TqmbBytes qmbOBEXNameBytes(const std::string& name) {
  std::u16string units = qmbUtf8ToUtf16(name);
  // The terminator is added only to non-empty text, so an empty name stays an empty payload.
  if (!units.empty() && units.back() != 0) units.push_back(0);
  TqmbBytes bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    bytes.push_back(LowByte(unit));
  }
  return bytes;
}

TqmbBytes qmbOBEXTypeBytes(const std::string& type) {
  TqmbBytes bytes;
  // Any high byte is dropped, so only characters up to U+00FF survive unchanged.
  for (char16_t unit : qmbUtf8ToUtf16(type))
    bytes.push_back(LowByte(unit));
  bytes.push_back(0);
  return bytes;
}

TqmbBytes qmbOBEXIdentifierBytes(const std::string& text, bool asString) {
  const std::u16string units = qmbUtf8ToUtf16(text);
  TqmbBytes bytes;
  if (asString) {
    for (char16_t unit : units)
      bytes.push_back(LowByte(unit));
    return bytes;
  }
  // Digits are read in pairs; "ABC" gives 0xAB, then the lone 'C' becomes 0x0C.
  for (std::size_t at = 0; at < units.size(); at += 2) {
    const std::size_t count = std::min<std::size_t>(2, units.size() - at);
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int digit = qmbHexDigit(units[at + i]);
      if (digit < 0) {
        throw qmbEInvalidArgument("'" + text + "' is not a valid hexadecimal text.");
      }
      value = value * 16 + digit;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

}  // namespace qmb
