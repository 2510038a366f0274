// Scanning SQL text the way the server and isql read it: quoted strings, quoted names and
// comments are opaque.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace olvenar::db {

// Where the quoted string, quoted name or comment starting at `position` ends (one past it), or
// `position` when none starts there. An unterminated one runs to the end of the text.
std::size_t SkipOpaque(std::string_view sql, std::size_t position);

// `:name` parameters turned into positional `?` markers.
struct PositionalSql {
  std::string Text;
  // Upper-cased name of each marker, in order; a name used twice appears twice.
  std::vector<std::string> Names;
};

PositionalSql ToPositional(std::string_view sql);

}  // namespace olvenar::db
