// Text helpers: Bluetooth address text ("(" + six upper-case hexadecimal bytes separated by
// ":" + ")"), hexadecimal digits and UTF-8.
#pragma once

#include <string>

#include "core/qmbConsts.h"

namespace qmb {

constexpr const char* QMB_NO_ADDRESS = "(00:00:00:00:00:00)";

bool qmbIsValidAddress(const std::string& text);
// Raises qmbEInvalidAddress "%s is not valid Bluetooth address." for a malformed text.
void qmbCheckAddress(const std::string& text);
// Parses a text, raising as qmbCheckAddress does.
TqmbBdAddr qmbStringToAddress(const std::string& text);
std::string qmbAddressToString(const TqmbBdAddr& address);
bool qmbIsZeroAddress(const TqmbBdAddr& address);

// The value of a hexadecimal digit, -1 for any other character. Pass a char through
// unsigned char.
int qmbHexDigit(char32_t c);
// Appends a code point as UTF-8.
void qmbAppendUtf8(std::string& text, char32_t c);

// What stands for a character that is malformed or must not be shown.
constexpr char32_t QMB_REPLACEMENT_CHARACTER = 0xFFFD;
// Decodes the UTF-8 character at `at` and moves past it; a malformed sequence gives
// QMB_REPLACEMENT_CHARACTER.
char32_t qmbNextCodePoint(const std::string& text, std::size_t& at);
// Text from outside (a phone's or a file's name) made safe to print on a terminal or in a line
// of a log: control characters (line breaks, tabs, escapes), bidirectional controls and malformed
// UTF-8 become QMB_REPLACEMENT_CHARACTER, so the text can neither forge a line nor restyle or
// reorder what the terminal shows.
std::string qmbPrintableText(const std::string& text);

// Cuts UTF-8 text to at most maxBytes without splitting a character.
std::string qmbCutUtf8(const std::string& text, std::size_t maxBytes);
// Cuts UTF-8 text to at most maxUnits UTF-16 code units without splitting a character.
std::string qmbCutUtf16Units(const std::string& text, std::size_t maxUnits);

// The OBEX name of a file: what follows the last path delimiter.
std::string qmbObjectName(const std::string& path);

}  // namespace qmb
