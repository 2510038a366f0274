// A component's private message sink: messages and timers that reach the component on the owner
// thread only while the sink is open. Workers hold the sink, never the component.
#pragma once

#include <any>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "core/qmbEventLoop.h"

namespace qmb {

struct TqmbMessage {
  std::uint32_t Msg = 0;
  std::intptr_t WParam = 0;
  std::intptr_t LParam = 0;
  std::any Data;
};

class TqmbSink : public std::enable_shared_from_this<TqmbSink> {
 public:
  using Handler = std::function<void(const TqmbMessage&)>;

  // Binds a new open sink to the current event loop.
  static std::shared_ptr<TqmbSink> Create(Handler handler);
  // The same, or null when no event loop is installed.
  static std::shared_ptr<TqmbSink> CreateOrNull(Handler handler);

  // Queues a message; it is dropped if the sink is closed before it is handled.
  void Post(TqmbMessage message);
  // Delivers a message and waits until it was handled. From a worker this blocks until the owner
  // thread handled it or the sink was closed; on the owner thread it is handled at once.
  // Returns whether the message was handled.
  bool Send(TqmbMessage message, std::stop_token stop = {});
  // One-shot timer that fires only while the sink is open; closing the sink kills it.
  TimerId StartTimer(Milliseconds delay, Task task);
  void KillTimer(TimerId id);

  // Drops everything still queued, kills the timers and releases workers blocked in Send.
  void Close();
  bool IsOpen() const { return open_.load(); }
  EventLoop& Loop() const { return loop_; }

  TqmbSink(EventLoop& loop, Handler handler);

 private:
  void Deliver(const TqmbMessage& message);

  EventLoop& loop_;
  Handler handler_;
  std::atomic<bool> open_{true};
  std::mutex timersMutex_;
  std::set<TimerId> timers_;
};

using TqmbSinkPtr = std::shared_ptr<TqmbSink>;

}  // namespace qmb
