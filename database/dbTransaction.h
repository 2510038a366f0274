// A transaction that stays usable: read committed, record versions, no waiting.
#pragma once

#include <string_view>
#include <type_traits>

namespace Firebird {
class IAttachment;
class ITransaction;
}  // namespace Firebird

namespace olvenar::db {

class Connection;

// Commit and Rollback end the server's transaction for real and start a fresh one with the same
// parameters, so a transaction object may live for the whole run without holding back the
// server's garbage collection. Whatever is still uncommitted at destruction is rolled back. After
// the connection attached again, the next use starts a fresh transaction on the new attachment.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  void Commit();
  void Rollback();

  // Runs the text as it stands (no parameters, no result), e.g. DDL or EXECUTE BLOCK.
  void ExecuteImmediate(std::string_view sql);

  Connection& Owner() const { return connection_; }
  // The server's current transaction; started again here if a restart failed before or the
  // connection attached again.
  Firebird::ITransaction* Handle();

 private:
  void Start();

  Connection& connection_;
  Firebird::ITransaction* transaction_ = nullptr;
  // The attachment transaction_ belongs to.
  Firebird::IAttachment* attachment_ = nullptr;
};

// Runs work as one unit on the transaction: committed when it succeeds, rolled back and raised on
// when it fails. Returns what work returns.
template <typename Work>
auto InUnitOfWork(Transaction& transaction, Work&& work) -> std::invoke_result_t<Work&> {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<Work&>>) {
      work();
      transaction.Commit();
    } else {
      auto result = work();
      transaction.Commit();
      return result;
    }
  } catch (...) {
    // The first error is the one worth reporting; a rollback that fails too adds nothing.
    try {
      transaction.Rollback();
    } catch (...) {
    }
    throw;
  }
}

}  // namespace olvenar::db
