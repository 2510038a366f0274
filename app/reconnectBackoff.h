// Attempts that come back after a pause which grows while they keep failing: a few seconds at
// first, at most a minute, so a lasting outage costs little and a short one is over soon.
#pragma once

#include <functional>

#include "core/qmbEventLoop.h"

namespace olvenar {

class ReconnectBackoff {
 public:
  static constexpr qmb::Milliseconds kFirstPause{5000};
  static constexpr qmb::Milliseconds kLongestPause{60000};

  // attempt runs on the current event loop's thread, from its timer.
  explicit ReconnectBackoff(std::function<void()> attempt);
  ~ReconnectBackoff();
  ReconnectBackoff(const ReconnectBackoff&) = delete;
  ReconnectBackoff& operator=(const ReconnectBackoff&) = delete;

  // Runs the attempt after the current pause and doubles the pause for the one after it. While
  // an attempt is waiting already, nothing changes.
  void Schedule();
  // The attempts succeeded: the next outage starts with the first pause again.
  void Reset() { pause_ = kFirstPause; }
  bool Scheduled() const { return timer_ != 0; }

 private:
  std::function<void()> attempt_;
  qmb::Milliseconds pause_ = kFirstPause;
  qmb::EventLoop* loop_ = nullptr;
  qmb::TimerId timer_ = 0;
};

}  // namespace olvenar
