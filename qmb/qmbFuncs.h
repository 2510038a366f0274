// Bluetooth address text: "(" + six upper-case hexadecimal bytes separated by ":" + ")".
#pragma once

#include <string>

#include "qmbConsts.h"

namespace qmb {

constexpr const char* QMB_NO_ADDRESS = "(00:00:00:00:00:00)";

bool qmbIsValidAddress(const std::string& text);
// Raises qmbEInvalidAddress "%s is not valid Bluetooth address." for a malformed text.
void qmbCheckAddress(const std::string& text);
// Parses a text, raising as qmbCheckAddress does.
TqmbBdAddr qmbStringToAddress(const std::string& text);
std::string qmbAddressToString(const TqmbBdAddr& address);
bool qmbIsZeroAddress(const TqmbBdAddr& address);

// Cuts UTF-8 text to at most maxBytes without splitting a character.
std::string qmbCutUtf8(const std::string& text, std::size_t maxBytes);
// Cuts UTF-8 text to at most maxUnits UTF-16 code units without splitting a character.
std::string qmbCutUtf16Units(const std::string& text, std::size_t maxUnits);

}  // namespace qmb
