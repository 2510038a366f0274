// Prepared statements with named parameters, and cursors over their rows.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbRow.h"
#include "dbSqlText.h"
#include "dbValue.h"

namespace Firebird {
class IResultSet;
class IStatement;
class IMessageMetadata;
}  // namespace Firebird

namespace olvenar::db {

class Transaction;

namespace detail {
class OutputLayout;
}

// The rows of an open select or selectable procedure; closed on destruction. It must be done
// before its transaction commits or rolls back.
class Cursor {
 public:
  Cursor(Cursor&& other) noexcept;
  Cursor& operator=(Cursor&&) = delete;
  ~Cursor();

  // The next row, or nullopt once every row was read.
  std::optional<Row> Next();

 private:
  friend class Statement;
  Cursor(Transaction& transaction, Firebird::IResultSet* resultSet,
         std::shared_ptr<const detail::OutputLayout> layout);
  void Close() noexcept;

  Transaction& transaction_;
  Firebird::IResultSet* resultSet_;
  std::shared_ptr<const detail::OutputLayout> layout_;
  std::vector<unsigned char> buffer_;
};

// A statement prepared on the transaction's connection and run in that transaction. Parameters
// are written `:name` (letter case ignored; inside quotes and comments a colon is just text) and
// every parameter must be set before a run; values stay set between runs.
class Statement {
 public:
  Statement(Transaction& transaction, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Sets every occurrence of :name; an unknown name raises std::invalid_argument.
  Statement& Set(std::string_view name, Value value);
  // Text given as a view, copied. A template only so that std::string and literals, which
  // convert to both, keep going to the overload above.
  template <std::same_as<std::string_view> Text>
  Statement& Set(std::string_view name, Text text) {
    return Set(name, Value(std::string(text)));
  }

  // Runs a statement without a cursor. EXECUTE PROCEDURE gives its output parameters as the
  // row; other statements give an empty row.
  Row Execute();
  // Opens the cursor of a select or a selectable procedure.
  Cursor Open();

 private:
  void Prepare(const PositionalSql& positional, std::string_view sql);
  void Free() noexcept;
  // Raises std::logic_error naming the first parameter that was never set.
  void RequireAllSet() const;

  Transaction& transaction_;
  Firebird::IStatement* statement_ = nullptr;
  Firebird::IMessageMetadata* input_ = nullptr;
  Firebird::IMessageMetadata* output_ = nullptr;
  std::shared_ptr<const detail::OutputLayout> layout_;
  bool hasCursor_ = false;
  std::vector<std::string> names_;
  std::vector<Value> values_;
  std::vector<bool> isSet_;
};

}  // namespace olvenar::db
