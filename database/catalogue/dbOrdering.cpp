/*
 * Builds a window's query by appending an order-by clause for the chosen column to a fixed base
 * text.
 */
#include "dbOrdering.h"

#include <stdexcept>

namespace olvenar::db {

std::string OrderedQuery(std::string_view base, std::span<const std::string_view> sortNames,
                         Ordering ordering) {
  std::string query(base);
  if (ordering.Mode == SortMode::None) return query;
  // For example, Column 3 against a three-name table throws here instead of reading past the
  // table.
  if (ordering.Column >= sortNames.size()) {
    throw std::out_of_range("No sort column " + std::to_string(ordering.Column));
  }
  query += " order by ";
  query += sortNames[ordering.Column];
  query += ordering.Mode == SortMode::Ascending ? " asc" : " desc";
  return query;
}

}  // namespace olvenar::db
