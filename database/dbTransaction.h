// A transaction that stays usable: read committed, record versions, no waiting.
#pragma once

#include <string_view>

namespace Firebird {
class ITransaction;
}

namespace olvenar::db {

class Connection;

// Commit and Rollback end the server's transaction for real and start a fresh one with the same
// parameters, so a transaction object may live for the whole run without holding back the
// server's garbage collection. Whatever is still uncommitted at destruction is rolled back.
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
  // The server's current transaction; started again here if a restart failed before.
  Firebird::ITransaction* Handle();

 private:
  void Start();

  Connection& connection_;
  Firebird::ITransaction* transaction_ = nullptr;
};

}  // namespace olvenar::db
