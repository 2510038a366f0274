/*
 * Starts one timer on the current event loop and doubles the pause up to the cap: 5, 10, 20, 40,
 * then 60 seconds.
 */
#include "reconnectBackoff.h"

#include <algorithm>
#include <utility>

namespace olvenar {

ReconnectBackoff::ReconnectBackoff(std::function<void()> attempt) : attempt_(std::move(attempt)) {}

ReconnectBackoff::~ReconnectBackoff() {
  if (Scheduled()) loop_->killTimer(timer_);
}

void ReconnectBackoff::Schedule() {
  if (Scheduled()) return;
  loop_ = &qmb::EventLoop::current();
  timer_ = loop_->startTimer(pause_, [this] {
    // Clearing the id first lets the attempt schedule the next one.
    timer_ = 0;
    attempt_();
  });
  pause_ = std::min(pause_ * 2, kLongestPause);
}

}  // namespace olvenar
