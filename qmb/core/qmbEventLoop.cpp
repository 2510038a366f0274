/*
 * One process-wide atomic pointer holds the current loop. ScopedEventLoop swaps its loop in and
 * puts back what it replaced, so nested scopes must end in reverse order, and a setCurrent made
 * inside a scope is undone when the scope ends.
 */
#include "core/qmbEventLoop.h"

#include <atomic>
#include <stdexcept>

namespace qmb {

namespace {
std::atomic<EventLoop*> currentLoop{nullptr};
}

EventLoop& EventLoop::current() {
  EventLoop* loop = currentLoop.load();
  if (loop == nullptr) throw std::logic_error("No event loop is installed for the library.");
  return *loop;
}

EventLoop* EventLoop::currentOrNull() {
  return currentLoop.load();
}

void EventLoop::setCurrent(EventLoop* loop) {
  currentLoop.store(loop);
}

ScopedEventLoop::ScopedEventLoop(EventLoop& loop) : previous_(currentLoop.exchange(&loop)) {}

ScopedEventLoop::~ScopedEventLoop() {
  currentLoop.store(previous_);
}

}  // namespace qmb
