/*
 * Implements EventLoop on Qt: work runs as queued calls, single-shot timers and socket notifiers,
 * all parented to context_ on the thread that built the loop. Timers and notifiers are tracked in
 * id-keyed maps so they can be cancelled; removal defers deletion with deleteLater. Workers run on
 * their own threads, are reaped through a posted task, and wait on one condition variable that
 * wakeWorkers signals.
 */
#include "qt/qmbQtEventLoop.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace qmb {

// owner_ is recorded at construction, so isOwnerThread answers for the constructing thread.
QtEventLoop::QtEventLoop() : owner_(std::this_thread::get_id()) {}

QtEventLoop::~QtEventLoop() {
  // Workers are stopped before timers and notifiers go, so a finishing worker does not post into a
  // loop being torn down.
  workers_.stopAll();
  for (auto& [id, timer] : timers_)
    delete timer;
  for (auto& [id, notifier] : watches_)
    delete notifier;
}

void QtEventLoop::post(Task task) {
  // A queued call runs later on context_'s thread, even when post is called from that thread
  // itself.
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

TimerId QtEventLoop::startTimer(Milliseconds delay, Task task) {
  const TimerId id = nextTimer_++;
  auto* timer = new QTimer(&context_);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  // The map lookup keeps a killed timer's task from running if its timeout was already queued.
  QObject::connect(timer, &QTimer::timeout, &context_, [this, id, task = std::move(task)] {
    // The timer is gone from the map before the task runs, so the task may start new timers.
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->deleteLater();
    timers_.erase(it);
    task();
  });
  timers_.emplace(id, timer);
  // A negative delay is clamped to 0, so the task still runs, on a later pass of the event loop.
  timer->start(std::chrono::milliseconds(std::max<Milliseconds::rep>(delay.count(), 0)));
  return id;
}

void QtEventLoop::killTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  // deleteLater lets killTimer be called from inside the timer's own task.
  it->second->deleteLater();
  timers_.erase(it);
}

WatchId QtEventLoop::watchFd(int fd, Task onReadable) {
  const WatchId id = nextWatch_++;
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &context_);
  QObject::connect(notifier, &QSocketNotifier::activated, &context_,
                   [task = std::move(onReadable)] { task(); });
  watches_.emplace(id, notifier);
  return id;
}

void QtEventLoop::unwatchFd(WatchId id) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  // Deleted later: the notifier's own task may be the one ending the watch.
  it->second->setEnabled(false);
  // Erasing from watches_ makes a second unwatchFd of the same id do nothing.
  it->second->deleteLater();
  watches_.erase(it);
}

void QtEventLoop::processPending() {
  // Runs events already pending on the calling thread and returns without waiting for more.
  QCoreApplication::processEvents();
}

TimePoint QtEventLoop::now() const {
  return Clock::now();
}

bool QtEventLoop::isOwnerThread() const {
  return std::this_thread::get_id() == owner_;
}

std::stop_source QtEventLoop::startWorker(WorkerBody body) {
  // Each worker's end posts reap onto the loop thread, so workers_ is only cleaned up there.
  return workers_.start(std::move(body),
                        [this](std::uint64_t id) { post([this, id] { workers_.reap(id); }); });
}

bool QtEventLoop::waitWorker(const std::function<bool()>& ready, std::optional<TimePoint> deadline,
                             std::stop_token stop) {
  std::unique_lock lock(workerMutex_);
  if (deadline) {
    // The wait ends when ready() holds, the stop token is requested, or the deadline passes.
    workerWake_.wait_until(lock, stop, *deadline, ready);
  } else {
    workerWake_.wait(lock, stop, ready);
  }
  // ready() is checked once more, so a timeout or stop returns false unless the condition holds
  // anyway.
  return ready();
}

void QtEventLoop::wakeWorkers() {
  { std::lock_guard lock(workerMutex_); }
  workerWake_.notify_all();
}

}  // namespace qmb
