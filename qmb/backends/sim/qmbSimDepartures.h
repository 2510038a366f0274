// Phones that walk out of range: when a phone's presence window ends, the links to its Object Push
// server drop at that moment, whatever they were doing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/sim/qmbSimPhones.h"
#include "backends/sim/qmbSimPushServers.h"
#include "backends/sim/qmbSimTimeline.h"
#include "core/qmbEventLoop.h"

namespace qmb {

class TqmbSimDepartures {
 public:
  // Watches every phone from now on, with timers on the clock's loop.
  TqmbSimDepartures(std::shared_ptr<const TqmbSimPhones> phones,
                    std::shared_ptr<TqmbSimPushServers> pushServers, const TqmbSimClock& clock);
  // Kills the timers; call on the loop's thread.
  ~TqmbSimDepartures();
  TqmbSimDepartures(const TqmbSimDepartures&) = delete;
  TqmbSimDepartures& operator=(const TqmbSimDepartures&) = delete;

 private:
  void Schedule(std::size_t phone, std::int64_t afterMs);

  const std::shared_ptr<const TqmbSimPhones> phones_;
  const std::shared_ptr<TqmbSimPushServers> pushServers_;
  const TqmbSimClock clock_;
  // By phone index; 0 where no departure is due.
  std::vector<TimerId> timers_;
};

}  // namespace qmb
