#include "core/qmbVirtualLoop.h"

#include <algorithm>

namespace qmb {

namespace {
// The loop whose worker runs on this thread. Threads the loop does not own (a connection's
// reader, a stack's callback thread) may wait too, but the loop neither waits for nor counts them.
thread_local const VirtualLoop* workerOf = nullptr;
}  // namespace

VirtualLoop::VirtualLoop() : owner_(std::this_thread::get_id()) {}

VirtualLoop::~VirtualLoop() {
  workers_.stopAll();
}

void VirtualLoop::post(Task task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  settled_.notify_all();
}

TimerId VirtualLoop::startTimer(Milliseconds delay, Task task) {
  std::lock_guard lock(mutex_);
  const TimerId id = nextTimer_++;
  timers_.emplace(id, Timer{now_ + std::max(delay, Milliseconds(0)), id, std::move(task)});
  return id;
}

void VirtualLoop::killTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

void VirtualLoop::processPending() {
  std::deque<Task> pending;
  {
    std::lock_guard lock(mutex_);
    pending.swap(queue_);
  }
  for (auto& task : pending)
    task();
}

TimePoint VirtualLoop::now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

std::int64_t VirtualLoop::elapsedMs() const {
  return std::chrono::duration_cast<Milliseconds>(now().time_since_epoch()).count();
}

bool VirtualLoop::isOwnerThread() const {
  return std::this_thread::get_id() == owner_;
}

std::stop_source VirtualLoop::startWorker(WorkerBody body) {
  {
    std::lock_guard lock(mutex_);
    ++runningWorkers_;
  }
  auto counted = [this, body = std::move(body)](std::stop_token stop) {
    workerOf = this;
    body(stop);
  };
  return workers_.start(std::move(counted), [this](std::uint64_t id) {
    std::lock_guard lock(mutex_);
    queue_.push_back([this, id] { workers_.reap(id); });
    --runningWorkers_;
    settled_.notify_all();
  });
}

bool VirtualLoop::waitWorker(const std::function<bool()>& ready, std::optional<TimePoint> deadline,
                             std::stop_token stop) {
  Waiter waiter{&ready, deadline, workerOf == this};
  std::stop_callback onStop(stop, [this, &waiter] {
    std::lock_guard lock(mutex_);
    waiter.stopped = true;
    if (waiter.registered) wakeLocked(waiter);
  });
  std::unique_lock lock(mutex_);
  if (ready() || waiter.stopped || (deadline && *deadline <= now_)) return ready();
  waiter.registered = true;
  waiters_.push_back(&waiter);
  if (waiter.counted) {
    --runningWorkers_;
    settled_.notify_all();
  }
  waiter.cv.wait(lock, [&] { return waiter.woken; });
  waiters_.remove(&waiter);
  return ready();
}

void VirtualLoop::wakeWorkers() {
  std::lock_guard lock(mutex_);
  for (Waiter* waiter : waiters_) {
    if ((*waiter->ready)()) wakeLocked(*waiter);
  }
}

void VirtualLoop::wakeLocked(Waiter& waiter) {
  if (waiter.woken) return;
  waiter.woken = true;
  if (waiter.counted) ++runningWorkers_;  // running from now on: the loop waits for it to settle
  waiter.cv.notify_one();
}

void VirtualLoop::runUnlocked(std::unique_lock<std::mutex>& lock, Task task) {
  lock.unlock();
  task();
  task = nullptr;  // what the task captured may call back into the loop as it goes
  lock.lock();
}

void VirtualLoop::runUntilIdle() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!queue_.empty()) {
      Task task = std::move(queue_.front());
      queue_.pop_front();
      runUnlocked(lock, std::move(task));
      continue;
    }
    if (runningWorkers_ == 0) return;
    settled_.wait(lock);
  }
}

bool VirtualLoop::runUntil(const std::function<bool()>& done, Milliseconds realLimit) {
  const auto limit = Clock::now() + realLimit;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    if (queue_.empty() && !settled_.wait_until(lock, limit, [&] { return !queue_.empty(); })) {
      lock.unlock();
      return done();
    }
  }
}

std::optional<TimePoint> VirtualLoop::nextEventLocked() const {
  std::optional<TimePoint> next;
  for (const auto& [id, timer] : timers_) {
    if (!next || timer.due < *next) next = timer.due;
  }
  for (const Waiter* waiter : waiters_) {
    if (!waiter->woken && waiter->deadline && (!next || *waiter->deadline < *next)) {
      next = waiter->deadline;
    }
  }
  return next;
}

bool VirtualLoop::fireDueLocked(std::unique_lock<std::mutex>& lock) {
  for (Waiter* waiter : waiters_) {
    if (!waiter->woken && waiter->deadline && *waiter->deadline <= now_) {
      wakeLocked(*waiter);
      return true;
    }
  }
  auto due = timers_.end();
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.due > now_) continue;
    if (due == timers_.end() || it->second.due < due->second.due) due = it;
  }
  if (due == timers_.end()) return false;
  Task task = std::move(due->second.task);
  timers_.erase(due);
  runUnlocked(lock, std::move(task));
  return true;
}

void VirtualLoop::advance(Milliseconds span) {
  runUntilIdle();
  const TimePoint target = now() + span;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (!fireDueLocked(lock)) {
        const auto next = nextEventLocked();
        if (!next || *next > target) break;
        now_ = *next;
        continue;
      }
    }
    runUntilIdle();
  }
  {
    std::lock_guard lock(mutex_);
    now_ = target;
  }
  runUntilIdle();
}

}  // namespace qmb
