/*
 * Keeps the link's up state as outages come and go: Lost marks it down and arms the backoff before
 * telling the owner, and each backoff tick tries Reattach. A failed reattach only arms the backoff
 * again, so back runs only after a reattach succeeds.
 */
#include "databaseLink.h"

#include <utility>

#include "dbConnection.h"

namespace olvenar {

DatabaseLink::DatabaseLink(olvenar::db::Transaction& transaction,
                           std::function<void(const QString&)> lost, std::function<void()> back)
    : transaction_(transaction), lost_(std::move(lost)), back_(std::move(back)) {}

const std::string& DatabaseLink::Name() const {
  return transaction_.Owner().Name();
}

void DatabaseLink::Lost(const olvenar::db::DatabaseError& error) {
  up_ = false;
  // Scheduled before lost_ runs, so a retry is pending even if the handler throws.
  backoff_.Schedule();
  lost_(QString::fromStdString(error.what()));
}

void DatabaseLink::Reattach() {
  try {
    transaction_.Owner().Reattach();
  } catch (const olvenar::db::DatabaseError&) {
    backoff_.Schedule();
    return;
  }
  up_ = true;
  back_();
}

}  // namespace olvenar
