// One row of a result set or of a procedure's output parameters.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbError.h"
#include "dbValue.h"

namespace olvenar::db {

class Row {
 public:
  using Names = std::vector<std::string>;

  Row() = default;
  Row(std::shared_ptr<const Names> names, std::vector<Value> values);

  std::size_t Size() const { return values_.size(); }
  const std::string& Name(std::size_t index) const;

  // By position; by column name or alias, letter case ignored. Unknown ones raise
  // std::out_of_range.
  const Value& operator[](std::size_t index) const;
  const Value& operator[](std::string_view name) const;

  // Typed reads; Optional gives nullopt for NULL, Get raises DatabaseError for it.
  template <typename T, typename Key>
  std::optional<T> Optional(const Key& key) const {
    return ValueAs<T>((*this)[key], Describe(key));
  }
  template <typename T, typename Key>
  T Get(const Key& key) const {
    std::optional<T> value = Optional<T>(key);
    if (!value) throw DatabaseError(Describe(key) + " is null");
    return *std::move(value);
  }

 private:
  std::string Describe(std::size_t index) const { return "column " + Name(index); }
  std::string Describe(std::string_view name) const { return "column " + std::string(name); }

  std::shared_ptr<const Names> names_;
  std::vector<Value> values_;
};

}  // namespace olvenar::db
