/*
 * Turns scenario windows, given in seconds, into sorted, disjoint spans of air milliseconds, then
 * answers where a given air time falls. The clock measures air time as loop time elapsed since it
 * was built and scales scenario seconds onto it. The timeline uses the clock only while it is
 * constructed, and Contains, NextEdge and NextEnd scan the merged spans in start order. A missing
 * End means the span never closes.
 */
#include "backends/sim/qmbSimTimeline.h"

#include <algorithm>
#include <cmath>

namespace qmb {

TqmbSimClock::TqmbSimClock(EventLoop& loop, double timeScale)
    : loop_(&loop), start_(loop.now()), timeScale_(timeScale) {}

std::int64_t TqmbSimClock::NowMs() const {
  return std::chrono::duration_cast<Milliseconds>(loop_->now() - start_).count();
}

std::int64_t TqmbSimClock::Scaled(double seconds) const {
  // Example: 1.5 scenario seconds at timeScale 2 become 3000 air ms.
  return std::llround(seconds * timeScale_ * 1000.0);
}

TqmbSimTimeline::TqmbSimTimeline(const TqmbSimWindows& windows, const TqmbSimClock& clock) {
  std::vector<Span> spans;
  for (const TqmbSimWindow& window : windows) {
    std::optional<std::int64_t> end;
    if (window.End) end = clock.Scaled(*window.End);
    spans.push_back(Span{clock.Scaled(window.Start), end});
  }
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.Start < b.Start; });
  for (const Span& span : spans) {
    // A window whose end is at or before its start is dropped.
    if (span.End && *span.End <= span.Start) continue;
    // Overlapping or touching spans merge into one.
    if (!spans_.empty() && (!spans_.back().End || *spans_.back().End >= span.Start)) {
      // An open last span absorbs everything after it; otherwise its end grows to the later end,
      // or opens. For example, [0,1000) and [1000,2000) become [0,2000).
      Span& last = spans_.back();
      if (last.End && (!span.End || *span.End > *last.End)) last.End = span.End;
      continue;
    }
    spans_.push_back(span);
  }
}

bool TqmbSimTimeline::Contains(std::int64_t airMs) const {
  return std::any_of(spans_.begin(), spans_.end(), [airMs](const Span& span) {
    return span.Start <= airMs && (!span.End || airMs < *span.End);
  });
}

std::optional<std::int64_t> TqmbSimTimeline::NextEdge(std::int64_t airMs) const {
  for (const Span& span : spans_) {
    // Spans are sorted and disjoint, so the first match is the earliest edge. With [1000,2000) and
    // [3000,open), 1500 gives 2000, 2500 gives 3000 and 3500 gives none.
    if (span.Start > airMs) return span.Start;
    if (span.End && *span.End > airMs) return span.End;
  }
  return std::nullopt;
}

std::optional<std::int64_t> TqmbSimTimeline::NextEnd(std::int64_t airMs) const {
  for (const Span& span : spans_) {
    if (span.End && *span.End > airMs) return span.End;
  }
  return std::nullopt;
}

}  // namespace qmb
