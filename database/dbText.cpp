/*
 * Handles letter case for ASCII SQL names: only a to z are raised, so UTF-8 and other non-ASCII
 * bytes pass unchanged, and a name can be quoted for use exactly as written.
 */
#include "dbText.h"

#include <algorithm>

namespace olvenar::db::detail {

namespace {
char UpperAsciiChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperAsciiChar);
  return result;
}

bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
  // Both ends are given, so strings of different length compare unequal instead of reading past
  // the shorter one.
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char a, char b) { return UpperAsciiChar(a) == UpperAsciiChar(b); });
}

std::string QuotedName(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace olvenar::db::detail
