// The owner thread's queue: every component of the library runs its events here.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

namespace qmb {

using Task = std::function<void()>;
using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Milliseconds = std::chrono::milliseconds;
using TimerId = std::uint64_t;
using WatchId = std::uint64_t;
using WorkerBody = std::function<void(std::stop_token)>;

class EventLoop {
 public:
  virtual ~EventLoop() = default;

  // Queues a task for the owner thread; callable from any thread.
  virtual void post(Task task) = 0;
  // One-shot timer run on the owner thread; the id is never 0.
  virtual TimerId startTimer(Milliseconds delay, Task task) = 0;
  virtual void killTimer(TimerId id) = 0;
  // Runs onReadable on the owner thread whenever fd has bytes to read, has reached its end or has
  // failed, and again while that holds: the task reads at each call. The id is never 0; the
  // descriptor must stay open until unwatchFd. Owner thread only.
  virtual WatchId watchFd(int fd, Task onReadable) = 0;
  // Ends a watch; its own task may end it.
  virtual void unwatchFd(WatchId id) = 0;
  // Runs what is already queued, as a UI thread that processes its pending events.
  virtual void processPending() = 0;
  virtual TimePoint now() const = 0;
  virtual bool isOwnerThread() const = 0;

  // Starts a worker thread. The loop owns it, joins it once it ends, and asks it to stop when the
  // loop goes away; the returned source lets the caller ask the same.
  virtual std::stop_source startWorker(WorkerBody body) = 0;
  // Blocks a worker until ready() holds, the deadline passes on this loop's clock, or a stop is
  // requested; returns ready(). ready() runs under the loop's worker lock and must not block;
  // whoever makes it true calls wakeWorkers().
  virtual bool waitWorker(const std::function<bool()>& ready, std::optional<TimePoint> deadline,
                          std::stop_token stop) = 0;
  virtual void wakeWorkers() = 0;

  // The loop of the owner thread; components bind to it when they start work.
  static EventLoop& current();
  static EventLoop* currentOrNull();
  static void setCurrent(EventLoop* loop);
};

// Installs a loop as the current one for a scope.
class ScopedEventLoop {
 public:
  explicit ScopedEventLoop(EventLoop& loop);
  ~ScopedEventLoop();
  ScopedEventLoop(const ScopedEventLoop&) = delete;
  ScopedEventLoop& operator=(const ScopedEventLoop&) = delete;

 private:
  EventLoop* previous_;
};

}  // namespace qmb
