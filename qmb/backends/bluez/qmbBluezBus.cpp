/*
 * Owns one sd-bus connection and the thread that serves it. Connect opens the bus and an eventfd,
 * then starts Run, which loops: it runs queued tasks, drains sd_bus_process, and polls the bus fd
 * and the eventfd. Other threads reach the bus through Post, which queues a task and writes the
 * eventfd to wake the poll; RunAndWait and Call build on Post and block on changed_ until a shared
 * Waiter is done or the bus closes. The recursive mutex_ guards queue_, closed_, stopping_ and
 * every Waiter. Close sets both flags, wakes everyone and joins the thread, and only then frees
 * the bus and the eventfd.
 */
#include "backends/bluez/qmbBluezBus.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <climits>

namespace qmb {

namespace {

// Bridges sd-bus's C callback to the stored ReplyHandler; the 0 reports no error to
// sd_bus_process, whatever the handler did.
int onReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  (*static_cast<TqmbBluezBus::ReplyHandler*>(userdata))(reply);
  return 0;
}

// Destroy callback of a floating call slot: it frees the handler CallAsync allocated when sd-bus
// drops the slot.
void deleteReplyHandler(void* userdata) {
  delete static_cast<TqmbBluezBus::ReplyHandler*>(userdata);
}

// r is negative here, from a Reader or a failed send; the name and text are copied out before the
// sd_bus_error is freed.
TqmbBluezBus::Reply errnoReply(int error) {
  sd_bus_error busError = SD_BUS_ERROR_NULL;
  sd_bus_error_set_errno(&busError, error);
  TqmbBluezBus::Reply reply{false, busError.name ? busError.name : "",
                            busError.message ? busError.message : ""};
  sd_bus_error_free(&busError);
  return reply;
}

// A method error reply wins over the reader: its name and message become the Reply and read is
// never called. Otherwise a missing reader counts as success, and a negative reader result becomes
// an errno reply.
TqmbBluezBus::Reply readReply(sd_bus_message* message, const TqmbBluezBus::Reader& read) {
  if (const sd_bus_error* error = sd_bus_message_get_error(message)) {
    return {false, error->name ? error->name : "", error->message ? error->message : ""};
  }
  const int r = read ? read(message) : 0;
  return r < 0 ? errnoReply(r) : TqmbBluezBus::Reply{true, {}, {}};
}

// sd-bus deadlines are CLOCK_MONOTONIC microseconds, which steady_clock reads on Linux.
std::uint64_t monotonicMicroseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

}  // namespace

std::shared_ptr<TqmbBluezBus> TqmbBluezBus::Connect(const std::string& address,
                                                    std::function<void()> onLost) {
  sd_bus* bus = nullptr;
  int r = 0;
  if (address.empty()) {
    r = sd_bus_open_system(&bus);  // honours DBUS_SYSTEM_BUS_ADDRESS
  } else {
    r = sd_bus_new(&bus);
    if (r >= 0) r = sd_bus_set_address(bus, address.c_str());
    if (r >= 0) r = sd_bus_set_bus_client(bus, 1);
    if (r >= 0) r = sd_bus_start(bus);
  }
  // The eventfd is only made once the bus came up, so any earlier failure leaves wakeFd invalid
  // and drops whatever bus was allocated.
  TqmbFd wakeFd(r >= 0 ? eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK) : -1);
  if (!wakeFd.Valid()) {
    sd_bus_flush_close_unref(bus);
    return nullptr;
  }
  std::shared_ptr<TqmbBluezBus> result(new TqmbBluezBus(bus, std::move(wakeFd), std::move(onLost)));
  // The thread gets a raw pointer and holds no ownership; the object outlives it because the
  // destructor calls Close, which joins it.
  result->thread_ = std::thread([raw = result.get()] { raw->Run(); });
  return result;
}

TqmbBluezBus::TqmbBluezBus(sd_bus* bus, TqmbFd wakeFd, std::function<void()> onLost)
    : bus_(bus), wakeFd_(std::move(wakeFd)), onLost_(std::move(onLost)) {}

TqmbBluezBus::~TqmbBluezBus() {
  Close();
}

bool TqmbBluezBus::Post(BusTask task) {
  // The wake is written under the lock: Close marks the bus closed under it before it closes the
  // wake fd, so no write can reach a closed or reused descriptor.
  std::lock_guard lock(mutex_);
  // Once closed_ is set, by Close or by a lost connection, tasks are refused and the caller learns
  // so from false.
  if (closed_) return false;
  queue_.push_back(std::move(task));
  eventfd_write(wakeFd_.Get(), 1);
  return true;
}

bool TqmbBluezBus::RunAndWait(std::function<void(sd_bus*, const Done&)> task,
                              std::stop_token stop) {
  // waiter is shared by the caller and the posted task. A caller that gave up marks it abandoned,
  // so the task, or a reply arriving later, then does nothing with the caller's captures.
  auto waiter = std::make_shared<Waiter>();
  // The task runs under the lock, so what it captured by reference is alive while it runs.
  const bool posted = Post([this, waiter, task = std::move(task)](sd_bus* bus) {
    std::lock_guard lock(mutex_);
    if (waiter->abandoned) return;
    task(bus, [this, waiter](const std::function<void()>& finish) { Finish(waiter, finish); });
  });
  if (!posted) return false;
  std::unique_lock lock(mutex_);
  // Wakes on Finish, on Close or a lost connection (closed_), or on a stop request; with a stop
  // the wait returns whatever the predicate says.
  changed_.wait(lock, stop, [&] { return waiter->done || closed_; });
  // Set under the lock, so any later Finish sees abandoned and leaves the caller's references
  // alone.
  waiter->abandoned = !waiter->done;
  return waiter->done;
}

// Runs finish under the lock, so it cannot overlap the caller reading its result or abandoning;
// only the first call counts.
void TqmbBluezBus::Finish(const std::shared_ptr<Waiter>& waiter,
                          const std::function<void()>& finish) {
  std::lock_guard lock(mutex_);
  if (waiter->abandoned || waiter->done) return;
  if (finish) finish();
  waiter->done = true;
  changed_.notify_all();
}

TqmbBluezBus::Reply TqmbBluezBus::Call(const Method& method, const Writer& write,
                                       const Reader& read, std::stop_token stop,
                                       std::chrono::microseconds timeout) {
  // This default stands when the wait ends without Done: a closed bus, a lost connection or a
  // stop.
  Reply reply{false, SD_BUS_ERROR_DISCONNECTED, "The bus connection is closed."};
  RunAndWait(
      [&](sd_bus* bus, const Done& done) {
        const int r = CallAsync(
            bus, method, write,
            [&reply, &read, done](sd_bus_message* message) {
              done([&] { reply = readReply(message, read); });
            },
            timeout);
        // A send that fails at once ends the wait right away; this runs inside the posted task,
        // which already holds the mutex, hence the recursive mutex.
        if (r < 0) done([&] { reply = errnoReply(r); });
      },
      stop);
  return reply;
}

int TqmbBluezBus::CallAsync(sd_bus* bus, const Method& method, const Writer& write,
                            ReplyHandler onReplyHandler, std::chrono::microseconds timeout) {
  sd_bus_message* call = nullptr;
  int r =
      sd_bus_message_new_method_call(bus, &call, method.Destination.c_str(), method.Path.c_str(),
                                     method.Interface.c_str(), method.Member.c_str());
  if (r >= 0 && write) r = write(call);
  // The handler lives on the heap because sd-bus keeps only a void pointer; it is deleted here on
  // failure and otherwise by deleteReplyHandler.
  auto* handler = new ReplyHandler(std::move(onReplyHandler));
  sd_bus_slot* slot = nullptr;
  if (r >= 0) {
    // A zero timeout passes 0, which sd-bus takes as its default method call timeout.
    r = sd_bus_call_async(bus, &slot, call, onReply, handler,
                          static_cast<std::uint64_t>(timeout.count()));
  }
  sd_bus_message_unref(call);
  if (r < 0) {
    delete handler;
    return r;
  }
  // The bus owns the slot from here and frees the handler with it.
  sd_bus_slot_set_destroy_callback(slot, deleteReplyHandler);
  // A floating slot belongs to the bus, so dropping this reference does not cancel the pending
  // call.
  sd_bus_slot_set_floating(slot, 1);
  sd_bus_slot_unref(slot);
  return r;
}

void TqmbBluezBus::Close() {
  {
    std::lock_guard lock(mutex_);
    // A second Close, the destructor's included, returns here.
    if (stopping_) return;
    stopping_ = true;
    closed_ = true;
  }
  changed_.notify_all();
  eventfd_write(wakeFd_.Get(), 1);
  if (thread_.joinable()) thread_.join();
  // Tasks still queued are dropped unrun; the thread has been joined, so the bus is freed on this
  // thread.
  queue_.clear();
  sd_bus_flush_close_unref(bus_);
  bus_ = nullptr;
  wakeFd_.Reset();
}

// Each turn runs queued tasks, ends the loop if Close set stopping_, processes the bus unless it
// was lost, then sleeps until the eventfd, the bus fd or an sd-bus deadline needs attention.
void TqmbBluezBus::Run() {
  for (;;) {
    RunQueued();
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    if (!lost_) Process();
    WaitForWork();
  }
}

void TqmbBluezBus::RunQueued() {
  std::deque<BusTask> tasks;
  {
    std::lock_guard lock(mutex_);
    // Tasks are taken out under the lock and run outside it, so other threads can Post while they
    // run.
    tasks.swap(queue_);
  }
  for (auto& task : tasks)
    task(bus_);
}

void TqmbBluezBus::Process() {
  int r = 0;
  // sd_bus_process handles one item per call: positive while work may remain, 0 when idle,
  // negative when the connection failed.
  while ((r = sd_bus_process(bus_, nullptr)) > 0) {
  }
  if (r >= 0) return;
  // A failure marks the bus lost: waiting callers are released, Post refuses new tasks, and
  // onLost_ runs on this thread outside the lock.
  lost_ = true;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  changed_.notify_all();
  if (onLost_) onLost_();
}

void TqmbBluezBus::WaitForWork() {
  pollfd fds[2] = {{wakeFd_.Get(), POLLIN, 0}, {-1, 0, 0}};
  nfds_t count = 1;
  int timeoutMs = -1;
  if (!lost_) {
    fds[1].fd = sd_bus_get_fd(bus_);
    const int events = sd_bus_get_events(bus_);
    // Asks for the poll flags the bus needs now, such as POLLOUT while output is pending; an error
    // gives no events.
    fds[1].events = static_cast<short>(events > 0 ? events : 0);
    count = 2;
    std::uint64_t until = 0;
    if (sd_bus_get_timeout(bus_, &until) >= 0 && until != UINT64_MAX) {
      const std::uint64_t now = monotonicMicroseconds();
      // Rounded up so poll never wakes before the deadline: 5500 µs ahead gives (5500 + 999) /
      // 1000 = 6 ms, and a passed deadline gives 0.
      const std::uint64_t waitMs = until <= now ? 0 : (until - now + 999) / 1000;
      timeoutMs = waitMs > INT_MAX ? INT_MAX : static_cast<int>(waitMs);
    }
  }
  poll(fds, count, timeoutMs);
  eventfd_t ignored = 0;
  // Reading resets the eventfd counter, so one wake covers every Post since the last read; the fd
  // is nonblocking, so this returns at once when nothing was written.
  eventfd_read(wakeFd_.Get(), &ignored);
}

}  // namespace qmb
