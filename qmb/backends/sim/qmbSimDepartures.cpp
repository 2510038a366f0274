/*
 * Drops a phone's Object Push links each time the phone's presence window ends. The constructor
 * starts one timer per phone, set for its next departure after now. Each firing drops that phone's
 * links and schedules the departure after that one, until the phones report none. Timers capture
 * this, so the destructor kills every pending timer on the loop.
 */
#include "backends/sim/qmbSimDepartures.h"

#include <algorithm>

namespace qmb {

TqmbSimDepartures::TqmbSimDepartures(std::shared_ptr<const TqmbSimPhones> phones,
                                     std::shared_ptr<TqmbSimPushServers> pushServers,
                                     const TqmbSimClock& clock)
    : phones_(std::move(phones)),
      pushServers_(std::move(pushServers)),
      clock_(clock),
      timers_(phones_->Count(), 0) {
  const std::int64_t nowMs = clock_.NowMs();
  for (std::size_t phone = 0; phone < timers_.size(); ++phone)
    Schedule(phone, nowMs);
}

TqmbSimDepartures::~TqmbSimDepartures() {
  for (const TimerId timer : timers_) {
    if (timer != 0) clock_.Loop().killTimer(timer);
  }
}

// Timed from the edge itself, so that a late timer does not push the next departure later.
void TqmbSimDepartures::Schedule(std::size_t phone, std::int64_t afterMs) {
  const auto departure = phones_->NextDeparture(phone, afterMs);
  // No further departure: the slot stays 0 and the phone is no longer watched.
  if (!departure) return;
  const std::int64_t departureMs = *departure;
  // A departure already past fires at once instead of with a negative delay.
  const Milliseconds delay(std::max<std::int64_t>(departureMs - clock_.NowMs(), 0));
  timers_[phone] = clock_.Loop().startTimer(delay, [this, phone, departureMs] {
    // Cleared first, so a rescheduled timer's id is not overwritten and the destructor skips a
    // timer that has already fired.
    timers_[phone] = 0;
    pushServers_->DropLinks(phone);
    // Example: an edge at 5000 ms whose timer fires at 5040 ms searches for the next departure
    // after 5000.
    Schedule(phone, departureMs);
  });
}

}  // namespace qmb
