// Letter-case helpers for SQL names, which are ASCII.
#pragma once

#include <string>
#include <string_view>

namespace olvenar::db::detail {

std::string UpperAscii(std::string_view text);
bool EqualsIgnoringCase(std::string_view left, std::string_view right);

}  // namespace olvenar::db::detail
