/*
 * Runs a test event loop whose clock moves only in advance(), while tasks, watched descriptors and
 * worker threads run for real. All state sits under one mutex, and tasks run with it released.
 * runningWorkers_ counts the loop's own workers that are neither blocked in waitWorker nor
 * finished, and the loop counts as settled only when that count is zero and nothing is queued or
 * readable. advance steps now_ from one timer due time or waiter deadline to the next, firing one
 * event at a time and settling in between.
 */
#include "core/qmbVirtualLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace qmb {

namespace {
// The loop whose worker runs on this thread. Threads the loop does not own (a connection's
// reader, a stack's callback thread) may wait too, but the loop neither waits for nor counts them.
thread_local const VirtualLoop* workerOf = nullptr;
}  // namespace

VirtualLoop::VirtualLoop()
    : wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), owner_(std::this_thread::get_id()) {}

// Workers are stopped and joined before any member goes away, because their exit handlers still
// lock mutex_ and push to queue_ as they finish.
VirtualLoop::~VirtualLoop() {
  workers_.stopAll();
}

void VirtualLoop::post(Task task) {
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(task));
  notifyQueuedLocked();
}

void VirtualLoop::notifyQueuedLocked() {
  settled_.notify_all();
  // The eventfd is needed only while waitForWork sits in poll; otherwise the condition variable
  // reaches every waiter.
  if (!pollingWatches_) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wake_.Get(), &one, sizeof one);
}

TimerId VirtualLoop::startTimer(Milliseconds delay, Task task) {
  std::lock_guard lock(mutex_);
  const TimerId id = nextTimer_++;
  // Due times count from virtual now_, and a negative delay counts as zero. At now_ = 100 ms, a
  // delay of -5 ms is due at 100 ms and fires on the next advance, even advance(0).
  timers_.emplace(id, Timer{now_ + std::max(delay, Milliseconds(0)), id, std::move(task)});
  return id;
}

void VirtualLoop::killTimer(TimerId id) {
  std::lock_guard lock(mutex_);
  timers_.erase(id);
}

WatchId VirtualLoop::watchFd(int fd, Task onReadable) {
  std::lock_guard lock(mutex_);
  const WatchId id = nextWatch_++;
  watches_.emplace(id, FdWatch{fd, std::make_shared<Task>(std::move(onReadable))});
  return id;
}

void VirtualLoop::unwatchFd(WatchId id) {
  std::lock_guard lock(mutex_);
  watches_.erase(id);
}

void VirtualLoop::processPending() {
  std::deque<Task> pending;
  {
    std::lock_guard lock(mutex_);
    // Because the queue is swapped out, tasks posted by these tasks wait for the next call.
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
    // The worker is counted before its thread exists, so runUntilIdle cannot return before the new
    // worker reaches its first wait.
    ++runningWorkers_;
  }
  auto counted = [this, body = std::move(body)](std::stop_token stop) {
    workerOf = this;
    body(stop);
  };
  // The exit handler runs on the worker itself, which cannot join itself. It therefore queues the
  // reap for whoever drains the queue and stops being counted.
  return workers_.start(std::move(counted), [this](std::uint64_t id) {
    std::lock_guard lock(mutex_);
    queue_.push_back([this, id] { workers_.reap(id); });
    --runningWorkers_;
    notifyQueuedLocked();
  });
}

bool VirtualLoop::waitWorker(const std::function<bool()>& ready, std::optional<TimePoint> deadline,
                             std::stop_token stop) {
  Waiter waiter{&ready, deadline, workerOf == this};
  // If a stop was already requested, the callback runs here, before mutex_ is taken. Because
  // onStop is destroyed after lock, its destructor, which waits for a running callback, only runs
  // once the mutex is free.
  std::stop_callback onStop(stop, [this, &waiter] {
    std::lock_guard lock(mutex_);
    waiter.stopped = true;
    if (waiter.registered) wakeLocked(waiter);
  });
  std::unique_lock lock(mutex_);
  // A wait that can end at once is never registered and leaves the worker count alone.
  if (ready() || waiter.stopped || (deadline && *deadline <= now_)) return ready();
  waiter.registered = true;
  waiters_.push_back(&waiter);
  if (waiter.counted) {
    --runningWorkers_;
    settled_.notify_all();
  }
  // Only wakeLocked ends the wait: wakeWorkers once ready() holds, the stop callback, or
  // fireDueLocked at the virtual deadline. A stop or deadline wake still returns false unless
  // ready() holds.
  waiter.cv.wait(lock, [&] { return waiter.woken; });
  waiters_.remove(&waiter);
  return ready();
}

void VirtualLoop::wakeWorkers() {
  std::lock_guard lock(mutex_);
  for (Waiter* waiter : waiters_) {
    // Each predicate runs with mutex_ held, so one that calls a locking loop method such as now()
    // would deadlock.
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
    if (runReadableLocked(lock)) continue;
    // Queued tasks come first, then readable descriptors. Only when there are neither and no
    // counted worker is running is the loop idle; otherwise it waits for a post, a worker blocking
    // or a worker exit.
    if (runningWorkers_ == 0) return;
    settled_.wait(lock);
  }
}

bool VirtualLoop::runUntil(const std::function<bool()>& done, Milliseconds realLimit) {
  const auto limit = Clock::now() + realLimit;
  for (;;) {
    runUntilIdle();
    if (done()) return true;
    if (Clock::now() >= limit) return false;
    waitForWork(limit);
  }
}

std::vector<pollfd> VirtualLoop::watchedLocked(std::vector<WatchId>& ids) const {
  std::vector<pollfd> fds;
  for (const auto& [id, watch] : watches_) {
    fds.push_back(pollfd{watch.fd, POLLIN, 0});
    ids.push_back(id);
  }
  return fds;
}

bool VirtualLoop::runReadableLocked(std::unique_lock<std::mutex>& lock) {
  std::vector<WatchId> ids;
  std::vector<pollfd> fds = watchedLocked(ids);
  if (fds.empty() || poll(fds.data(), fds.size(), 0) <= 0) return false;
  bool ran = false;
  for (std::size_t i = 0; i < fds.size(); ++i) {
    // Hang-up and error count as readable, so a task can see a closed descriptor and end its
    // watch.
    if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
    const auto watch = watches_.find(ids[i]);
    if (watch == watches_.end()) continue;  // an earlier task ended it
    runUnlocked(lock, [task = watch->second.task] { (*task)(); });
    ran = true;
  }
  return ran;
}

void VirtualLoop::waitForWork(TimePoint limit) {
  std::unique_lock lock(mutex_);
  if (watches_.empty()) {
    settled_.wait_until(lock, limit, [&] { return !queue_.empty(); });
    return;
  }
  if (!queue_.empty()) return;
  std::vector<WatchId> ids;
  std::vector<pollfd> fds = watchedLocked(ids);
  fds.push_back(pollfd{wake_.Get(), POLLIN, 0});
  pollingWatches_ = true;
  lock.unlock();
  // The timeout is rounded up so that, say, 0.4 ms left polls for 1 ms instead of spinning with a
  // zero timeout.
  const auto left = std::chrono::ceil<Milliseconds>(limit - Clock::now()).count();
  poll(fds.data(), fds.size(), static_cast<int>(std::max<Milliseconds::rep>(left, 0)));
  lock.lock();
  pollingWatches_ = false;
  std::uint64_t posted = 0;
  // Draining the eventfd counter keeps the next poll from waking at once; when nothing was
  // written, the non-blocking read just fails.
  [[maybe_unused]] const ssize_t drained = read(wake_.Get(), &posted, sizeof posted);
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
  // Only one event is handled per call, waiters before timers, so advance settles after each.
  // Among due timers the earliest due time wins, and equal due times go to the lowest id.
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
  // The timer is erased before it runs, so its task may start new timers, and a killTimer on its
  // own id does nothing.
  timers_.erase(due);
  runUnlocked(lock, std::move(task));
  return true;
}

void VirtualLoop::advance(Milliseconds span) {
  runUntilIdle();
  const TimePoint target = now() + span;
  // With timers due at 10 and 30 ms and advance(50) from 0, now_ moves to 10, that timer fires and
  // the loop settles, then the same happens at 30. Nothing else is due by 50, so now_ becomes 50.
  // A zero-delay timer started by a fired task runs at the same now_ before time moves on.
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
