// Books finished pushes in the order they ended. An outcome the database cannot take while it is
// out of reach waits in the journal, and so does every one after it, until the database is back.
#pragma once

#include <QString>
#include <functional>

#include "databaseLink.h"
#include "outcomeJournal.h"

namespace olvenar {

class PushBookings {
 public:
  // report gets what goes wrong with the journal's file and the outcomes the database refused
  // when they were booked late.
  PushBookings(DatabaseLink& link, const QString& journalPath,
               std::function<void(const QString&)> report);

  // Books the outcome (its Database is filled in here) or journals it. A refusal of the database
  // itself raises DatabaseError, as any booking does.
  void Book(UnbookedOutcome outcome);
  // Books the journaled outcomes of this database, oldest first, until it goes out of reach
  // again. An outcome the database refuses is reported and dropped: it would never be booked.
  void Replay();
  // The journaled outcomes of this database.
  int Waiting() const;

 private:
  // False when the database is out of reach.
  bool BookNow(const UnbookedOutcome& outcome);
  void Report(const QString& problem) const;

  DatabaseLink& link_;
  OutcomeJournal journal_;
  std::function<void(const QString&)> report_;
};

}  // namespace olvenar
