/*
 * Keeps one server transaction open per Transaction object on the connection's current attachment,
 * started read committed with record versions and no waiting. Commit and Rollback end it and start
 * the next one at once. Handle notices a changed attachment and replaces the transaction, and the
 * destructor rolls back whatever is left.
 */
#include "dbTransaction.h"

#include <string>
#include <utility>

#include "dbConnection.h"
#include "dbFirebird.h"

namespace olvenar::db {

Transaction::Transaction(Connection& connection) : connection_(connection) {
  Start();
}

namespace {

// Shared by the destructor and by Handle after a new attachment, where ending the old transaction
// is all that matters.
void RollBackOrRelease(Firebird::ITransaction* transaction) {
  detail::EndOrRelease(transaction,
                       [](auto* transaction, auto* status) { transaction->rollback(status); });
}

}  // namespace

Transaction::~Transaction() {
  RollBackOrRelease(transaction_);
}

void Transaction::Start() {
  // Recorded before starting, so that Handle can later tell whether the connection attached again
  // since.
  attachment_ = connection_.Handle();
  transaction_ = detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    detail::Disposed<Firebird::IXpbBuilder> tpb(
        detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(status, isc_tpb_read_committed);
    tpb->insertTag(status, isc_tpb_rec_version);
    tpb->insertTag(status, isc_tpb_nowait);
    return attachment_->startTransaction(status, tpb->getBufferLength(status),
                                         tpb->getBuffer(status));
  });
}

Firebird::ITransaction* Transaction::Handle() {
  // A transaction of a broken attachment can only be let go.
  if (transaction_ && attachment_ != connection_.Handle())
    RollBackOrRelease(std::exchange(transaction_, nullptr));
  if (!transaction_) Start();
  return transaction_;
}

void Transaction::Commit() {
  detail::Guarded([&](Firebird::ThrowStatusWrapper* status) { Handle()->commit(status); });
  // Cleared before Start, so if the restart throws, transaction_ stays null and the next Handle
  // starts again instead of reusing the ended handle.
  transaction_ = nullptr;
  Start();
}

void Transaction::Rollback() {
  detail::Guarded([&](Firebird::ThrowStatusWrapper* status) { Handle()->rollback(status); });
  transaction_ = nullptr;
  Start();
}

void Transaction::ExecuteImmediate(std::string_view sql) {
  const std::string text(sql);
  detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    connection_.Handle()->execute(status, Handle(), 0, text.c_str(), SQL_DIALECT_V6, nullptr,
                                  nullptr, nullptr, nullptr);
  });
}

}  // namespace olvenar::db
