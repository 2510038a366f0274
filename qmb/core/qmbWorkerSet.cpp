/*
 * Keeps each worker's jthread by id. start runs body and then onExit on the new thread, reap joins
 * one finished worker, and stopAll takes the whole map and joins every thread.
 */
#include "core/qmbWorkerSet.h"

#include <vector>

namespace qmb {

WorkerSet::~WorkerSet() {
  stopAll();
}

std::stop_source WorkerSet::start(WorkerBody body, std::function<void(std::uint64_t)> onExit) {
  std::lock_guard lock(mutex_);
  const std::uint64_t id = nextId_++;
  std::jthread thread([body = std::move(body), onExit = std::move(onExit), id](std::stop_token st) {
    body(st);
    onExit(id);
  });
  std::stop_source source = thread.get_stop_source();
  threads_.emplace(id, std::move(thread));
  return source;
}

void WorkerSet::reap(std::uint64_t id) {
  std::jthread finished;
  {
    std::lock_guard lock(mutex_);
    auto it = threads_.find(id);
    // An id already reaped or taken by stopAll is ignored.
    if (it == threads_.end()) return;
    finished = std::move(it->second);
    threads_.erase(it);
  }
  // The join happens outside the lock, so waiting for a worker still running its onExit does not
  // block start or stopAll.
  if (finished.joinable()) finished.join();
}

void WorkerSet::stopAll() {
  std::map<std::uint64_t, std::jthread> all;
  {
    std::lock_guard lock(mutex_);
    all.swap(threads_);
  }
  // All stops are requested before any join, so the workers wind down together rather than one
  // after another.
  for (auto& [id, thread] : all)
    thread.request_stop();
  all.clear();  // jthread joins on destruction
}

}  // namespace qmb
