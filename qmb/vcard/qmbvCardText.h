// Text decoding for card files: byte-order marks, line ends and the character sets a card names.
#pragma once

#include <string>
#include <vector>

namespace qmb {

// The text with ASCII letters in upper case; property names and parameters compare this way.
std::string qmbvCardUpper(std::string text);

// UTF-8 bytes as text; each byte that starts no valid sequence becomes U+FFFD.
std::string qmbvCardDecodeUtf8(const std::string& bytes);
// ISO-8859-5 (Cyrillic) bytes as UTF-8 text.
std::string qmbvCardDecodeIso88595(const std::string& bytes);
// 8-bit text without a character set: kept when it is valid UTF-8, otherwise read as
// Windows-1252.
std::string qmbvCardDecode8Bit(const std::string& bytes);

// A text file's bytes as UTF-8 text, whatever editor wrote them: a byte-order mark selects UTF-8
// or UTF-16 (either byte order), otherwise the bytes are 8-bit text (above).
std::string qmbDecodeTextFile(const std::string& bytes);

// The lines of a file's bytes as UTF-8 text (qmbDecodeTextFile). Lines end at CR LF, CR or LF; a
// final line end adds no empty line.
std::vector<std::string> qmbvCardTextLines(const std::string& bytes);

}  // namespace qmb
