// Air time: milliseconds since the air was installed, and the spans of it in which something is
// there.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "backends/sim/qmbSimScenario.h"
#include "core/qmbEventLoop.h"

namespace qmb {

// The loop time an air started at, and how scenario seconds stretch onto the loop's clock.
class TqmbSimClock {
 public:
  TqmbSimClock(EventLoop& loop, double timeScale);

  EventLoop& Loop() const { return *loop_; }
  std::int64_t NowMs() const;
  // Scenario seconds as air milliseconds.
  std::int64_t Scaled(double seconds) const;

 private:
  EventLoop* loop_;
  TimePoint start_;
  double timeScale_;
};

// Windows turned into disjoint spans of air time, so every edge is a change.
class TqmbSimTimeline {
 public:
  TqmbSimTimeline(const TqmbSimWindows& windows, const TqmbSimClock& clock);

  bool Contains(std::int64_t airMs) const;
  // The first start or end after airMs.
  std::optional<std::int64_t> NextEdge(std::int64_t airMs) const;
  // The first end after airMs.
  std::optional<std::int64_t> NextEnd(std::int64_t airMs) const;

 private:
  struct Span {
    std::int64_t Start;
    std::optional<std::int64_t> End;
  };
  std::vector<Span> spans_;
};

}  // namespace qmb
