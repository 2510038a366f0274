/*
 * Books push outcomes through the database link, or journals them when the link cannot book them
 * or older outcomes of this database are still waiting. Book, Replay and Waiting share one journal
 * and pick entries by the link's name, so entries of other databases stay untouched. Book keeps
 * journaling new outcomes as long as this database has any waiting, so Replay has to empty them
 * before direct booking resumes.
 */
#include "pushBookings.h"

#include <algorithm>
#include <utility>

#include "dbSender.h"

namespace olvenar {

namespace db = olvenar::db;

PushBookings::PushBookings(DatabaseLink& link, const QString& journalPath,
                           std::function<void(const QString&)> report)
    : link_(link), journal_(journalPath), report_(std::move(report)) {}

void PushBookings::Book(UnbookedOutcome outcome) {
  // Stamping the link's name here is what lets Replay and Waiting pick this database's entries out
  // of the shared journal.
  outcome.Database = link_.Name();
  // Later outcomes wait behind earlier ones, so that each phone's pushes are booked in order.
  if (Waiting() > 0 || !BookNow(outcome)) Report(journal_.Add(outcome));
}

void PushBookings::Replay() {
  Report(journal_.TakeLoadError());
  // The index only moves past other databases' entries, because Remove shifts the next entry into
  // place. With entries A, B, A on link A, the first A is removed, B is skipped at index 0 and
  // lands at index 0, and the last A is booked at index 1.
  for (std::size_t index = 0; index < journal_.Entries().size();) {
    const UnbookedOutcome outcome = journal_.Entries()[index];
    if (outcome.Database != link_.Name()) {
      ++index;
      continue;
    }
    try {
      // Out of reach: this entry and every later one stay, in order.
      if (!BookNow(outcome)) return;
    } catch (const db::DatabaseError& error) {
      Report(QStringLiteral("The outcome of the push to %1 could not be booked and is dropped: %2")
                 .arg(QString::fromStdString(outcome.Mac), QString::fromUtf8(error.what())));
    }
    // Reached both after a booking and after a refusal.
    Report(journal_.Remove(index));
  }
}

int PushBookings::Waiting() const {
  return static_cast<int>(std::count_if(
      journal_.Entries().begin(), journal_.Entries().end(),
      [this](const UnbookedOutcome& outcome) { return outcome.Database == link_.Name(); }));
}

bool PushBookings::BookNow(const UnbookedOutcome& outcome) {
  return link_.Run([&] {
    db::SetDevice(link_.Transaction(), outcome.Mac, outcome.CampaignId, outcome.Result,
                  outcome.Dongle);
  });
}

void PushBookings::Report(const QString& problem) const {
  if (!problem.isEmpty()) report_(problem);
}

}  // namespace olvenar
