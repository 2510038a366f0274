// Reading result sets into the catalogue's records.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "dbError.h"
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

// The first row converted, or nullopt when there is none. The cursor is closed before `convert`
// runs.
template <typename Convert>
auto ReadFirst(Statement& statement, Convert convert)
    -> std::optional<decltype(convert(std::declval<const Row&>()))> {
  const std::optional<Row> row = statement.Open().Next();
  if (!row) return std::nullopt;
  return convert(*row);
}

// The row of the one-row SETTINGS table; without it nothing can run.
template <typename Convert>
auto ReadSettingsRow(Statement& statement, Convert convert) {
  auto settings = ReadFirst(statement, convert);
  if (!settings) throw DatabaseError("The SETTINGS table has no row");
  return *std::move(settings);
}

}  // namespace olvenar::db::detail
