// A task that comes back once a day on the current event loop while the timer is started: the
// upkeep of a long run.
#pragma once

#include <chrono>
#include <functional>

#include "core/qmbEventLoop.h"

namespace olvenar {

class DailyTimer {
 public:
  static constexpr qmb::Milliseconds kDay = std::chrono::hours(24);

  explicit DailyTimer(std::function<void()> task);
  ~DailyTimer();
  DailyTimer(const DailyTimer&) = delete;
  DailyTimer& operator=(const DailyTimer&) = delete;

  // The task runs a day from now and every day after; a started timer goes on unchanged.
  void Start();
  void Stop();
  bool Started() const { return timer_ != 0; }

 private:
  void Arm();

  std::function<void()> task_;
  qmb::EventLoop* loop_ = nullptr;
  qmb::TimerId timer_ = 0;
};

}  // namespace olvenar
