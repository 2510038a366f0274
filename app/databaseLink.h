// The sender controller's hold on the campaign database: tells an outage (a broken connection, a
// server that went down, a file that cannot be written) from the database's own refusals, attaches
// again with growing pauses, and says when the database went out of reach and when it is back.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "dbError.h"
#include "dbTransaction.h"
#include "reconnectBackoff.h"

namespace olvenar {

class DatabaseLink {
 public:
  // lost gets the error that showed the outage; back runs once the connection works again.
  DatabaseLink(olvenar::db::Transaction& transaction, std::function<void(const QString&)> lost,
               std::function<void()> back);

  bool Up() const { return up_; }
  olvenar::db::Transaction& Transaction() { return transaction_; }
  // The database's name as the connection was opened with it.
  const std::string& Name() const;

  // Runs work (which does its own units of work) while the database is up. True when it ran
  // through; false when the database is down or went out of reach during the work, which starts
  // the outage. Any other DatabaseError is raised on.
  template <typename Work>
  bool Reaching(Work&& work) {
    if (!up_) return false;
    try {
      work();
    } catch (const olvenar::db::DatabaseError& error) {
      if (!error.Unreachable()) throw;
      Lost(error);
      return false;
    }
    backoff_.Reset();
    return true;
  }

  // The same for work that is one unit of work: committed when it succeeds, rolled back when not.
  template <typename Work>
  bool Run(Work&& work) {
    return Reaching([&] { olvenar::db::InUnitOfWork(transaction_, work); });
  }

 private:
  void Lost(const olvenar::db::DatabaseError& error);
  void Reattach();

  olvenar::db::Transaction& transaction_;
  std::function<void(const QString&)> lost_;
  std::function<void()> back_;
  bool up_ = true;
  ReconnectBackoff backoff_{[this] { Reattach(); }};
};

}  // namespace olvenar
