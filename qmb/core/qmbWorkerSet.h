// Worker threads owned by a loop: joined when they end or when the loop goes away.
#pragma once

#include <map>
#include <mutex>
#include <thread>

#include "core/qmbEventLoop.h"

namespace qmb {

class WorkerSet {
 public:
  ~WorkerSet();

  // Runs body on a new thread; onExit runs on that thread after body, with the worker's id, and
  // is expected to arrange a later reap(id) on the owner thread.
  std::stop_source start(WorkerBody body, std::function<void(std::uint64_t)> onExit);
  // Joins a finished worker.
  void reap(std::uint64_t id);
  // Asks every worker to stop and joins them all.
  void stopAll();

 private:
  std::mutex mutex_;
  std::map<std::uint64_t, std::jthread> threads_;
  std::uint64_t nextId_ = 1;
};

}  // namespace qmb
