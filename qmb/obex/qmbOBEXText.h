// The text encodings of OBEX headers: names as big-endian UTF-16, types and
// identifiers as bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmb {

using TqmbBytes = std::vector<std::uint8_t>;

// UTF-16 code units of UTF-8 text; a malformed sequence becomes U+FFFD.
std::u16string qmbUtf8ToUtf16(const std::string& text);

// A Name header's payload: big-endian UTF-16 ending with one zero character,
// added unless the text already ends with one. Empty text gives an empty
// payload.
TqmbBytes qmbOBEXNameBytes(const std::string& name);
// A Type header's payload: the low byte of each character, then a zero byte.
TqmbBytes qmbOBEXTypeBytes(const std::string& type);
// A Target or Who header's payload: the low byte of each character when
// asString, otherwise the bytes that hexadecimal text stands for, two digits a
// byte; an odd last digit makes a byte of its own. A character that is no
// hexadecimal digit raises qmbEInvalidArgument.
TqmbBytes qmbOBEXIdentifierBytes(const std::string& text, bool asString);

}  // namespace qmb
