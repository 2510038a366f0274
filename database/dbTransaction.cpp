#include "dbTransaction.h"

#include <string>

#include "dbConnection.h"
#include "dbFirebird.h"

namespace olvenar::db {

Transaction::Transaction(Connection& connection) : connection_(connection) {
  Start();
}

Transaction::~Transaction() {
  detail::EndOrRelease(transaction_,
                       [](auto* transaction, auto* status) { transaction->rollback(status); });
}

void Transaction::Start() {
  transaction_ = detail::Guarded([&](Firebird::ThrowStatusWrapper* status) {
    detail::Disposed<Firebird::IXpbBuilder> tpb(
        detail::Util()->getXpbBuilder(status, Firebird::IXpbBuilder::TPB, nullptr, 0));
    tpb->insertTag(status, isc_tpb_read_committed);
    tpb->insertTag(status, isc_tpb_rec_version);
    tpb->insertTag(status, isc_tpb_nowait);
    return connection_.Handle()->startTransaction(status, tpb->getBufferLength(status),
                                                  tpb->getBuffer(status));
  });
}

Firebird::ITransaction* Transaction::Handle() {
  if (!transaction_) Start();
  return transaction_;
}

void Transaction::Commit() {
  detail::Guarded([&](Firebird::ThrowStatusWrapper* status) { Handle()->commit(status); });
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
