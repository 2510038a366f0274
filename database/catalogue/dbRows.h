// Reading whole result sets into the catalogue's records.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "dbStatement.h"

namespace olvenar::db::detail {

template <typename Convert>
auto ReadAll(Statement& statement, Convert convert) {
  std::vector<decltype(convert(std::declval<const Row&>()))> records;
  Cursor cursor = statement.Open();
  while (std::optional<Row> row = cursor.Next())
    records.push_back(convert(*row));
  return records;
}

inline std::optional<Row> FirstRow(Statement& statement) {
  return statement.Open().Next();
}

}  // namespace olvenar::db::detail
