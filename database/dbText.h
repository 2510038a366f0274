// Letter-case helpers for SQL names, which are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace olvenar::db::detail {

std::string UpperAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view left, std::string_view right);
// The name in double quotes, quotes inside it doubled: a name as it stands, letter case and all.
std::string QuotedName(std::string_view name);

}  // namespace olvenar::db::detail
