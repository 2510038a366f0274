// The push outcomes the campaign database could not book yet, kept in a file so that a stop
// during a database outage loses none of them.
#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

namespace olvenar {

// One finished push as SET_DEVICE books it, and the database it belongs to.
struct UnbookedOutcome {
  std::string Database;
  std::string Mac;
  std::int32_t CampaignId = 0;
  std::int16_t Result = 0;
  std::string Dongle;

  bool operator==(const UnbookedOutcome&) const = default;
};

// "<XDG state home>/Olvenar/unbooked-outcomes.json"; the state home defaults to ~/.local/state.
QString OutcomeJournalPath();

// Oldest first. Every change rewrites the whole file at once, so a crash leaves either the old or
// the new list; an empty journal has no file.
class OutcomeJournal {
 public:
  // Reads what the file holds. A file that cannot be read is moved aside to "<path>.unreadable",
  // for someone to look at, and TakeLoadError says so.
  explicit OutcomeJournal(QString path);

  const std::deque<UnbookedOutcome>& Entries() const { return entries_; }
  // Both keep the change in memory whatever happens to the file; they return what went wrong
  // with the file, or an empty text.
  QString Add(const UnbookedOutcome& outcome);
  QString Remove(std::size_t index);

  // What went wrong reading the file, once; empty when nothing did.
  QString TakeLoadError() { return std::exchange(loadError_, QString()); }

 private:
  QString Save() const;

  QString path_;
  std::deque<UnbookedOutcome> entries_;
  QString loadError_;
};

}  // namespace olvenar
