// A deterministic loop on virtual time for tests: time moves only through advance().
#pragma once

#include <poll.h>

#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/qmbEventLoop.h"
#include "core/qmbFd.h"
#include "core/qmbWorkerSet.h"

namespace qmb {

class VirtualLoop : public EventLoop {
 public:
  VirtualLoop();
  ~VirtualLoop() override;

  void post(Task task) override;
  TimerId startTimer(Milliseconds delay, Task task) override;
  void killTimer(TimerId id) override;
  WatchId watchFd(int fd, Task onReadable) override;
  void unwatchFd(WatchId id) override;
  void processPending() override;
  TimePoint now() const override;
  bool isOwnerThread() const override;

  std::stop_source startWorker(WorkerBody body) override;
  bool waitWorker(const std::function<bool()>& ready, std::optional<TimePoint> deadline,
                  std::stop_token stop) override;
  void wakeWorkers() override;

  // Runs queued tasks and the tasks of readable watched descriptors until nothing is queued, no
  // watched descriptor is readable and every worker is blocked or gone.
  void runUntilIdle();
  // For work that waits on real I/O (watched descriptors, threads the loop does not own): runs
  // tasks as they become due until done() holds or realLimit passes on the wall clock; returns
  // done().
  bool runUntil(const std::function<bool()>& done, Milliseconds realLimit);
  // Moves virtual time forward, firing timers and waking timed workers in time order.
  void advance(Milliseconds span);
  // Milliseconds since the loop was created.
  std::int64_t elapsedMs() const;

 private:
  struct Waiter {
    const std::function<bool()>* ready;
    std::optional<TimePoint> deadline;
    bool counted;  // the waiting thread is one of the loop's workers
    bool stopped = false;
    bool registered = false;
    bool woken = false;
    std::condition_variable cv;
  };
  struct Timer {
    TimePoint due;
    std::uint64_t sequence;
    Task task;
  };
  struct FdWatch {
    int fd;
    // Shared, so that a task that ends its own watch keeps running.
    std::shared_ptr<Task> task;
  };

  void wakeLocked(Waiter& waiter);
  // Tells whoever waits for the queue that a task was queued.
  void notifyQueuedLocked();
  std::optional<TimePoint> nextEventLocked() const;
  bool fireDueLocked(std::unique_lock<std::mutex>& lock);
  void runUnlocked(std::unique_lock<std::mutex>& lock, Task task);
  // The watched descriptors, in the order of their ids.
  std::vector<pollfd> watchedLocked(std::vector<WatchId>& ids) const;
  // Runs the task of every watched descriptor that is readable now; false when none is.
  bool runReadableLocked(std::unique_lock<std::mutex>& lock);
  // Waits on the wall clock until a task is queued, a watched descriptor is readable or the limit
  // passes.
  void waitForWork(TimePoint limit);

  mutable std::mutex mutex_;
  std::condition_variable settled_;
  std::deque<Task> queue_;
  std::map<TimerId, Timer> timers_;
  std::map<WatchId, FdWatch> watches_;
  WatchId nextWatch_ = 1;
  // Wakes waitForWork when a task is posted while it polls the watched descriptors.
  TqmbFd wake_;
  bool pollingWatches_ = false;
  std::list<Waiter*> waiters_;
  TimePoint now_{};
  TimerId nextTimer_ = 1;
  int runningWorkers_ = 0;
  std::thread::id owner_;
  WorkerSet workers_;
};

}  // namespace qmb
