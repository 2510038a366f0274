/*
 * Delivers messages and timer tasks to one handler on a loop's owner thread, and stops all of it
 * at Close. Post queues a delivery. Send delivers at once on the owner thread and otherwise posts
 * and waits. StartTimer records each id in a set so that Close can kill what is pending. Queued
 * tasks hold the sink through shared_from_this, so the sink must live in a shared_ptr.
 */
#include "core/qmbSink.h"

namespace qmb {

std::shared_ptr<TqmbSink> TqmbSink::Create(Handler handler) {
  // EventLoop::current throws std::logic_error when no loop is installed, whereas CreateOrNull
  // returns null instead.
  return std::make_shared<TqmbSink>(EventLoop::current(), std::move(handler));
}

std::shared_ptr<TqmbSink> TqmbSink::CreateOrNull(Handler handler) {
  EventLoop* loop = EventLoop::currentOrNull();
  if (loop == nullptr) return nullptr;
  return std::make_shared<TqmbSink>(*loop, std::move(handler));
}

TqmbSink::TqmbSink(EventLoop& loop, Handler handler) : loop_(loop), handler_(std::move(handler)) {}

void TqmbSink::Deliver(const TqmbMessage& message) {
  if (IsOpen() && handler_) handler_(message);
}

void TqmbSink::Post(TqmbMessage message) {
  loop_.post([self = shared_from_this(), message = std::move(message)] { self->Deliver(message); });
}

namespace {
// Marks a sent message as finished even when the loop drops the task unrun.
class SendCompletion {
 public:
  SendCompletion(EventLoop& loop, std::shared_ptr<std::atomic<bool>> done)
      : loop_(loop), done_(std::move(done)) {}
  SendCompletion(const SendCompletion&) = delete;
  SendCompletion& operator=(const SendCompletion&) = delete;
  // Runs when the posted task is destroyed, whether it ran or was dropped, so Send's wait cannot
  // hang on a task that never runs.
  ~SendCompletion() {
    done_->store(true);
    loop_.wakeWorkers();
  }

 private:
  EventLoop& loop_;
  std::shared_ptr<std::atomic<bool>> done_;
};
}  // namespace

bool TqmbSink::Send(TqmbMessage message, std::stop_token stop) {
  if (loop_.isOwnerThread()) {
    if (!IsOpen()) return false;
    Deliver(message);
    return true;
  }
  auto done = std::make_shared<std::atomic<bool>>(false);
  auto handled = std::make_shared<std::atomic<bool>>(false);
  loop_.post([self = shared_from_this(), message = std::move(message), handled,
              completion = std::make_shared<SendCompletion>(loop_, done)] {
    if (!self->IsOpen()) return;
    self->Deliver(message);
    handled->store(true);
  });
  auto self = shared_from_this();
  loop_.waitWorker([&] { return done->load() || !self->IsOpen(); }, std::nullopt, stop);
  // True only when the handler ran before the wait ended; a stop or a Close can end the wait first
  // and give false.
  return handled->load();
}

TimerId TqmbSink::StartTimer(Milliseconds delay, Task task) {
  // Shared so that the timer task can read the id, which is known only after startTimer returns.
  auto id = std::make_shared<TimerId>(0);
  // Weak, so a pending timer does not keep a released sink alive.
  std::weak_ptr<TqmbSink> weak = shared_from_this();
  *id = loop_.startTimer(delay, [weak, id, task = std::move(task)] {
    auto self = weak.lock();
    if (!self) return;
    {
      std::lock_guard lock(self->timersMutex_);
      self->timers_.erase(*id);
    }
    if (self->IsOpen()) task();
  });
  std::lock_guard lock(timersMutex_);
  timers_.insert(*id);
  return *id;
}

void TqmbSink::KillTimer(TimerId id) {
  {
    std::lock_guard lock(timersMutex_);
    if (timers_.erase(id) == 0) return;
  }
  loop_.killTimer(id);
}

void TqmbSink::Close() {
  // The exchange makes a second Close a no-op. The set is swapped out under the lock, so killTimer
  // runs outside it.
  if (!open_.exchange(false)) return;
  std::set<TimerId> timers;
  {
    std::lock_guard lock(timersMutex_);
    timers.swap(timers_);
  }
  for (TimerId id : timers)
    loop_.killTimer(id);
  // Wakes Send's waiters, which then see IsOpen false and return.
  loop_.wakeWorkers();
}

}  // namespace qmb
