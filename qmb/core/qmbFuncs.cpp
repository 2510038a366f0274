/*
 * Parses and prints Bluetooth address text, and decodes, filters, encodes and cuts UTF-8.
 * qmbStringToAddress runs the full check before it reads any digit, and the text form lists the
 * bytes from index 5 down to 0. qmbPrintableText drives qmbNextCodePoint over its input and
 * re-encodes each result with qmbAppendUtf8, swapping forbidden characters for U+FFFD. The two
 * cutters class characters by their first byte without decoding them.
 */
#include "core/qmbFuncs.h"

#include <cstdio>
#include <filesystem>

#include "core/qmbExceptions.h"

namespace qmb {

namespace {
// 19 characters: two parentheses, twelve digits and five colons.
constexpr std::size_t kAddressLength = 19;

// Goes through unsigned char so that a byte above 0x7F reaches qmbHexDigit as its own value and
// gives -1.
int hexValue(char c) {
  return qmbHexDigit(static_cast<unsigned char>(c));
}

// Bidirectional embeddings, overrides, isolates and marks: outside text holding them could show
// the rest of a line in another order than it has.
bool isBidiControl(char32_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
         c == 0x200F || c == 0x061C;
}

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

int qmbHexDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
  if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
  return -1;
}

void qmbAppendUtf8(std::string& text, char32_t c) {
  // Example: U+00E9 is below 0x800 and becomes 0xC3 0xA9, that is, its top bits after 0xC0 and its
  // low six bits after 0x80.
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Every pair must be two hexadecimal digits: a separator character inside a pair would make an
// address that cannot be parsed back into bytes.
bool qmbIsValidAddress(const std::string& text) {
  if (text.size() != kAddressLength || text.front() != '(' || text.back() != ')') return false;
  // Positions 1 to 17 lie between the parentheses; positions 3, 6, 9, 12 and 15 must be colons.
  // Lower-case digits pass too.
  for (std::size_t at = 1; at < kAddressLength - 1; ++at) {
    const bool separator = at % 3 == 0;
    if (separator ? text[at] != ':' : hexValue(text[at]) < 0) return false;
  }
  return true;
}

void qmbCheckAddress(const std::string& text) {
  if (!qmbIsValidAddress(text)) throw qmbEInvalidAddress(text + " is not valid Bluetooth address.");
}

TqmbBdAddr qmbStringToAddress(const std::string& text) {
  qmbCheckAddress(text);
  TqmbBdAddr address{};
  for (int i = 0; i < 6; ++i) {
    const std::size_t at = 1 + 3 * static_cast<std::size_t>(i);
    // Example: "(01:23:45:67:89:AB)" gives address[5] = 0x01 and address[0] = 0xAB.
    address[5 - i] = static_cast<std::uint8_t>(hexValue(text[at]) * 16 + hexValue(text[at + 1]));
  }
  return address;
}

std::string qmbAddressToString(const TqmbBdAddr& address) {
  char text[kAddressLength + 1];
  // Prints upper-case digits, so a lower-case text that is parsed and then printed does not come
  // back unchanged. The buffer holds the 19 characters plus the terminating NUL.
  std::snprintf(text, sizeof text, "(%.2X:%.2X:%.2X:%.2X:%.2X:%.2X)", address[5], address[4],
                address[3], address[2], address[1], address[0]);
  return text;
}

bool qmbIsZeroAddress(const TqmbBdAddr& address) {
  for (auto byte : address) {
    if (byte != 0) return false;
  }
  return true;
}

// A malformed sequence is one byte long.
char32_t qmbNextCodePoint(const std::string& text, std::size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t value = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, least = 0x10000;
  } else {
    return QMB_REPLACEMENT_CHARACTER;
  }
  std::size_t end = at;
  for (int i = 0; i < extra; ++i, ++end) {
    // At this point `at` has moved past the lead byte only, so a truncated sequence consumes one
    // byte and decoding resumes at the next byte.
    if (end >= text.size() || (static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
      return QMB_REPLACEMENT_CHARACTER;
    }
    value = (value << 6) | (static_cast<unsigned char>(text[end]) & 0x3F);
  }
  at = end;
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // Overlong forms, values past U+10FFFF and surrogates give U+FFFD only after all their bytes are
  // consumed, because `at` was already moved. Example: 0xC0 0x80 decodes to 0, which is below
  // 0x80, and advances two bytes.
  return value < least || value > 0x10FFFF || surrogate ? QMB_REPLACEMENT_CHARACTER : value;
}

std::string qmbPrintableText(const std::string& text) {
  std::string printable;
  printable.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const char32_t c = qmbNextCodePoint(text, at);
    qmbAppendUtf8(printable, isControl(c) || isBidiControl(c) ? QMB_REPLACEMENT_CHARACTER : c);
  }
  return printable;
}

std::string qmbCutUtf8(const std::string& text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  // Example: "aé" is 3 bytes. With maxBytes 2, text[2] is 0xA9, a continuation byte, so the cut
  // steps back to 1 and gives "a". text[end] stays in range because the size exceeds maxBytes.
  std::size_t end = maxBytes;
  // Step back over continuation bytes so the cut lands on a character's first byte.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

std::string qmbCutUtf16Units(const std::string& text, std::size_t maxUnits) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Example: "a" followed by U+1F600, with maxUnits 2. "a" takes one unit, and the emoji would
    // need two more, making 3, which exceeds 2, so "a" comes back.
    const std::size_t needed = length == 4 ? 2 : 1;  // characters past U+FFFF take a pair
    if (units + needed > maxUnits) return text.substr(0, at);
    units += needed;
    at += length;
  }
  return text;
}

std::string qmbObjectName(const std::string& path) {
  // A path ending in a separator has an empty filename, so it gives an empty name.
  return std::filesystem::path(path).filename().string();
}

}  // namespace qmb
