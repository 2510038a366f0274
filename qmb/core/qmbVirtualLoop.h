// A deterministic loop on virtual time for tests: time moves only through advance().
#pragma once

#include <condition_variable>
#include <deque>
#include <list>
#include <map>
#include <mutex>
#include <thread>

#include "core/qmbEventLoop.h"
#include "core/qmbWorkerSet.h"

namespace qmb {

class VirtualLoop : public EventLoop {
 public:
  VirtualLoop();
  ~VirtualLoop() override;

  void post(Task task) override;
  TimerId startTimer(Milliseconds delay, Task task) override;
  void killTimer(TimerId id) override;
  void processPending() override;
  TimePoint now() const override;
  bool isOwnerThread() const override;

  std::stop_source startWorker(WorkerBody body) override;
  bool waitWorker(const std::function<bool()>& ready, std::optional<TimePoint> deadline,
                  std::stop_token stop) override;
  void wakeWorkers() override;

  // Runs queued tasks until nothing is queued and every worker is blocked or gone.
  void runUntilIdle();
  // For work that waits on real I/O in threads the loop does not own: runs tasks as they are
  // posted until done() holds or realLimit passes on the wall clock; returns done().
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

  void wakeLocked(Waiter& waiter);
  std::optional<TimePoint> nextEventLocked() const;
  bool fireDueLocked(std::unique_lock<std::mutex>& lock);
  void runUnlocked(std::unique_lock<std::mutex>& lock, Task task);

  mutable std::mutex mutex_;
  std::condition_variable settled_;
  std::deque<Task> queue_;
  std::map<TimerId, Timer> timers_;
  std::list<Waiter*> waiters_;
  TimePoint now_{};
  TimerId nextTimer_ = 1;
  int runningWorkers_ = 0;
  std::thread::id owner_;
  WorkerSet workers_;
};

}  // namespace qmb
