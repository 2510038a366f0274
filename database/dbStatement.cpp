/*
 * Prepares SQL with :name parameters on the transaction's connection and runs it in that
 * transaction. The constructor rewrites the names to ? markers, prepares the text, and keeps the
 * input and output metadata plus one OutputLayout. Set fills values by name. Execute or Open,
 * chosen by whether the prepared statement has a cursor, builds a fresh InputMessage from those
 * values on each run. Open passes the result set and the shared layout to a Cursor, which decodes
 * each fetched row and closes itself after the last one.
 */
#include "dbStatement.h"

#include <stdexcept>

#include "dbConnection.h"
#include "dbFirebird.h"
#include "dbMessage.h"
#include "dbSqlText.h"
#include "dbText.h"
#include "dbTransaction.h"

namespace olvenar::db {

namespace {

// Blobs in parameters and columns need both the connection's attachment and the transaction.
detail::BlobContext BlobsOf(Transaction& transaction) {
  return {transaction.Owner().Handle(), transaction.Handle()};
}

}  // namespace

Cursor::Cursor(Transaction& transaction, Firebird::IResultSet* resultSet,
               std::shared_ptr<const detail::OutputLayout> layout)
    : transaction_(transaction),
      resultSet_(resultSet),
      layout_(std::move(layout)),
      buffer_(layout_->BufferSize()) {}

// The source's result set is nulled so that only the new Cursor ends it.
Cursor::Cursor(Cursor&& other) noexcept
    : transaction_(other.transaction_),
      resultSet_(std::exchange(other.resultSet_, nullptr)),
      layout_(std::move(other.layout_)),
      buffer_(std::move(other.buffer_)) {}

Cursor::~Cursor() {
  Close();
}

void Cursor::Close() noexcept {
  detail::EndOrRelease(resultSet_, [](auto* resultSet, auto* status) { resultSet->close(status); });
  // With the pointer null, any later Next returns nullopt at once.
  resultSet_ = nullptr;
}

std::optional<Row> Cursor::Next() {
  if (!resultSet_) return std::nullopt;
  std::optional<Row> row =
      detail::Guarded([&](Firebird::ThrowStatusWrapper* status) -> std::optional<Row> {
        // Any result other than RESULT_OK, such as no more data, is treated as the end of the
        // rows.
        if (resultSet_->fetchNext(status, buffer_.data()) != Firebird::IStatus::RESULT_OK) {
          return std::nullopt;
        }
        return layout_->Read(status, buffer_.data(), BlobsOf(transaction_));
      });
  // The server refuses a fetch after the last row.
  if (!row) Close();
  return row;
}

Statement::Statement(Transaction& transaction, std::string_view sql) : transaction_(transaction) {
  PositionalSql positional = ToPositional(sql);
  // Free releases whatever Prepare obtained before failing, because the destructor does not run
  // when a constructor throws.
  try {
    Prepare(positional, sql);
  } catch (...) {
    Free();
    throw;
  }
  // The names are stored only after a successful prepare, and their count sizes values_ and
  // isSet_.
  names_ = std::move(positional.Names);
  values_.resize(names_.size());
  isSet_.resize(names_.size());
}

void Statement::Prepare(const PositionalSql& positional, std::string_view sql) {
  detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    statement_ = transaction_.Owner().Handle()->prepare(
        status, transaction_.Handle(), 0, positional.Text.c_str(), SQL_DIALECT_V6,
        Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    input_ = statement_->getInputMetadata(status);
    output_ = statement_->getOutputMetadata(status);
    // Built once per prepare and shared with every Cursor, which keeps the layout alive even if it
    // outlives this Statement.
    layout_ = std::make_shared<detail::OutputLayout>(status, output_);
    hasCursor_ = (statement_->getFlags(status) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    // A literal ? adds a server parameter that has no name. For example, "a = :a and b = ?" has 2
    // inputs but 1 name.
    if (input_->getCount(status) != positional.Names.size()) {
      throw std::invalid_argument("Use :name parameters only, not '?': " + std::string(sql));
    }
  });
}

Statement::~Statement() {
  Free();
}

void Statement::Free() noexcept {
  if (input_) input_->release();
  if (output_) output_->release();
  detail::EndOrRelease(statement_, [](auto* statement, auto* status) { statement->free(status); });
}

// Every occurrence is set, because ToPositional lists a repeated name once per marker: for ":x or
// :x" the names are {X, X}, and Set("x", 5) fills both.
Statement& Statement::Set(std::string_view name, Value value) {
  bool found = false;
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (detail::EqualsIgnoringCase(names_[i], name)) {
      values_[i] = value;
      isSet_[i] = true;
      found = true;
    }
  }
  if (!found) throw std::invalid_argument("The statement has no parameter :" + std::string(name));
  return *this;
}

void Statement::RequireAllSet() const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    if (!isSet_[i]) throw std::logic_error("The parameter :" + names_[i] + " was not set");
  }
}

Row Statement::Execute() {
  if (hasCursor_) throw std::logic_error("A statement with a cursor is run with Open()");
  RequireAllSet();
  return detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    detail::InputMessage input(status, input_, names_, values_, BlobsOf(transaction_));
    // Sized from the layout, so a statement with no output columns gets an empty buffer and an
    // empty row.
    std::vector<unsigned char> output(layout_->BufferSize());
    statement_->execute(status, transaction_.Handle(), input.Metadata(), input.Buffer(), output_,
                        output.data());
    return layout_->Read(status, output.data(), BlobsOf(transaction_));
  });
}

Cursor Statement::Open() {
  if (!hasCursor_) throw std::logic_error("A statement without a cursor is run with Execute()");
  RequireAllSet();
  return detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    detail::InputMessage input(status, input_, names_, values_, BlobsOf(transaction_));
    Firebird::IResultSet* resultSet = statement_->openCursor(
        status, transaction_.Handle(), input.Metadata(), input.Buffer(), output_, 0);
    // The Cursor copies the layout pointer; the input message is destroyed when this lambda
    // returns.
    return Cursor(transaction_, resultSet, layout_);
  });
}

}  // namespace olvenar::db
