#include "dailyTimer.h"

#include <utility>

namespace olvenar {

DailyTimer::DailyTimer(std::function<void()> task) : task_(std::move(task)) {}

DailyTimer::~DailyTimer() {
  Stop();
}

void DailyTimer::Start() {
  if (Started()) return;
  loop_ = &qmb::EventLoop::current();
  Arm();
}

void DailyTimer::Stop() {
  if (Started()) loop_->killTimer(std::exchange(timer_, 0));
}

void DailyTimer::Arm() {
  timer_ = loop_->startTimer(kDay, [this] {
    // The next day is due whatever this one's task does.
    Arm();
    task_();
  });
}

}  // namespace olvenar
