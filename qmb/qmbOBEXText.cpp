/*
 * Converts UTF-8 into UTF-16 code units and from there into the payloads of OBEX headers.
 * NextCodePoint decodes one character at a time and never fails: a bad sequence yields U+FFFD and
 * advances a single byte. Names are written as big-endian UTF-16 with a terminator, types as low
 * bytes plus a zero, and identifiers either as low bytes or as parsed hexadecimal pairs.
 */
#include "qmbOBEXText.h"

#include <algorithm>

#include "qmbExceptions.h"
#include "qmbFuncs.h"

namespace qmb {

namespace {

// U+FFFD stands in for every malformed, overlong, surrogate or out-of-range sequence.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `at` and moves past it; a malformed sequence is one
// byte long.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
  // The caller must make sure at < text.size(); at always moves past the lead byte, so every call
  // advances.
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    // The lead byte gives how many continuation bytes follow and the smallest value that length
    // may encode, used to reject overlong forms.
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    // A stray continuation byte (10xxxxxx) or a lead of 0xF8 or above is replaced.
    return kReplacement;
  }
  std::size_t end = at;
  for (int i = 0; i < extra; ++i, ++end) {
    // On a missing or wrong continuation byte, at still points just past the lead, so the next
    // bytes are decoded again on their own.
    if (end >= text.size() || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
      return kReplacement;
    }
    value = (value << 6) | (static_cast<unsigned char>(text[end]) & 0x3F);
  }
  // at moves past the continuation bytes only once all of them are present.
  at = end;
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // C0 80 decodes to 0, below least 0x80, so it is replaced; ED A0 80 gives the surrogate 0xD800;
  // F4 90 80 80 is above 0x10FFFF.
  return value < least || value > 0x10FFFF || surrogate ? kReplacement : value;
}

std::uint8_t LowByte(char16_t unit) {
  return static_cast<std::uint8_t>(unit & 0xFF);
}

}  // namespace

std::u16string qmbUtf8ToUtf16(const std::string& text) {
  std::u16string units;
  // Each UTF-8 byte makes at most one UTF-16 unit, so the byte count bounds the result.
  units.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = NextCodePoint(text, at);
    if (c < 0x10000) {
      units.push_back(static_cast<char16_t>(c));
    } else {
      // 4-byte characters split into a high and a low surrogate; U+10000 gives 0xD800 0xDC00.
      units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return units;
}

TqmbBytes qmbOBEXNameBytes(const std::string& name) {
  std::u16string units = qmbUtf8ToUtf16(name);
  // A name that already ends in U+0000 is not given a second one; empty text gets no terminator.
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
  // Every two hexadecimal digits give one byte; an odd trailing digit gives a byte by itself, so
  // "F" becomes 0x0F.
  for (std::size_t at = 0; at < units.size(); at += 2) {
    const std::size_t count = std::min<std::size_t>(2, units.size() - at);
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const int digit = qmbHexDigit(units[at + i]);
      if (digit < 0) {
        // The whole original text is quoted in the exception message.
        throw qmbEInvalidArgument("'" + text + "' is not a valid hexadecimal text.");
      }
      value = value * 16 + digit;
    }
    bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return bytes;
}

}  // namespace qmb
