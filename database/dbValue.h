// Values that cross the database boundary: null, integers, UTF-8 text, bytes, dates and times.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "dbError.h"

namespace olvenar::db {

using Null = std::monostate;
using Bytes = std::vector<std::uint8_t>;
using Date = std::chrono::year_month_day;
// A time of day, counted from midnight in the server's unit of a ten-thousandth of a second.
using Time = std::chrono::duration<std::int64_t, std::ratio<1, 10000>>;
// Local date and time without a time zone, as the server stores it.
using Timestamp = std::chrono::local_time<Time>;

// Blobs travel as Bytes; every integer type as std::int64_t.
using Value = std::variant<Null, std::int64_t, std::string, Bytes, Date, Time, Timestamp>;

inline bool IsNull(const Value& value) {
  return std::holds_alternative<Null>(value);
}

// Turns an optional into a value (nullopt becomes Null); integers widen to std::int64_t.
template <typename T>
Value ToValue(const std::optional<T>& value) {
  if (!value) return Null{};
  if constexpr (std::is_integral_v<T>) {
    return static_cast<std::int64_t>(*value);
  } else {
    return *value;
  }
}

// Reads `value` as T; Null gives nullopt. Another type, or an integer outside T's range, raises
// a DatabaseError naming `what` (the column or parameter).
template <typename T>
std::optional<T> ValueAs(const Value& value, std::string_view what) {
  if (IsNull(value)) return std::nullopt;
  if constexpr (std::is_integral_v<T>) {
    if (const auto* number = std::get_if<std::int64_t>(&value)) {
      if (!std::in_range<T>(*number)) {
        throw DatabaseError(std::string(what) + " is out of range: " + std::to_string(*number));
      }
      return static_cast<T>(*number);
    }
  } else {
    if (const auto* typed = std::get_if<T>(&value)) return *typed;
  }
  throw DatabaseError(std::string(what) + " does not hold the expected type");
}

}  // namespace olvenar::db
