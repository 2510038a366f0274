// The library's event loop on a Qt thread: queued calls, single-shot timers and socket notifiers on
// a QObject.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "core/qmbEventLoop.h"
#include "core/qmbWorkerSet.h"

namespace qmb {

class QtEventLoop : public EventLoop {
 public:
  // Binds to the calling thread, which must run a Qt event loop.
  QtEventLoop();
  ~QtEventLoop() override;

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

 private:
  QObject context_;
  std::map<TimerId, QTimer*> timers_;
  TimerId nextTimer_ = 1;
  std::map<WatchId, QSocketNotifier*> watches_;
  WatchId nextWatch_ = 1;
  std::thread::id owner_;
  std::mutex workerMutex_;
  std::condition_variable_any workerWake_;
  WorkerSet workers_;
};

}  // namespace qmb
