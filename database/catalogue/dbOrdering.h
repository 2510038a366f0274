// The ordering that report and list windows append to their base query.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace olvenar::db {

enum class SortMode { None, Ascending, Descending };

struct Ordering {
  SortMode Mode = SortMode::Ascending;
  std::size_t Column = 0;  // index into the window's fixed table of sort names
};

// The base text alone for SortMode::None; otherwise the base text, " order by ", the sort name
// of the column and " asc" or " desc". Sort names come only from the fixed tables, never from
// outside input; a column outside the table raises std::out_of_range.
std::string OrderedQuery(std::string_view base, std::span<const std::string_view> sortNames,
                         Ordering ordering);

}  // namespace olvenar::db
