/*
 * Holds a row's values beside a column-name list that rows can share; lookups by position are
 * bounds-checked.
 */
#include "dbRow.h"

#include <stdexcept>

#include "dbText.h"

namespace olvenar::db {

Row::Row(std::shared_ptr<const Names> names, std::vector<Value> values)
    : names_(std::move(names)), values_(std::move(values)) {}

const std::string& Row::Name(std::size_t index) const {
  return names_->at(index);
}

const Value& Row::operator[](std::size_t index) const {
  return values_.at(index);
}

// Case-insensitive linear scan returning the first match, so a duplicated alias reaches only its
// leftmost column.
const Value& Row::operator[](std::string_view name) const {
  for (std::size_t i = 0; i < values_.size(); ++i) {
    if (detail::EqualsIgnoringCase((*names_)[i], name)) return values_[i];
  }
  throw std::out_of_range("The row has no column " + std::string(name));
}

}  // namespace olvenar::db
