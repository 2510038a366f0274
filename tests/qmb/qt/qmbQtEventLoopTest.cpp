/*
 * Tests QtEventLoop by running it inside a real Qt event loop. Each test queues tasks, timers,
 * worker threads or descriptor watches on the fixture's loop, then spins Qt through RunUntil until
 * its condition holds, and only then checks what was recorded in events. The checks cover the
 * order tasks ran in, the thread they ran on, and what happens once a sink is closed or a watch is
 * ended.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/qmbFd.h"
#include "core/qmbSink.h"
#include "qt/qmbQtEventLoop.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

class QtEventLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt allows one application object per process, so statics make it once for the whole suite
    // and keep it alive across tests.
    static int argc = 1;
    static char name[] = "qmb_qt_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
  }

  // Runs the Qt loop until done() or a generous real-time limit; tests never depend on the limit.
  void RunUntil(const std::function<bool()>& done) {
    QTimer poll;
    // The 1 ms poll calls exit(0) once done() holds, so exec() returns 0 only on success; the 10 s
    // timer's exit(1) fails the assertion.
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (done()) QCoreApplication::exit(0);
    });
    poll.start(1);
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    ASSERT_EQ(QCoreApplication::exec(), 0) << "the loop never got there";
  }

  QtEventLoop loop;
  // Declared after loop, so it is constructed from an already built loop.
  ScopedEventLoop scope{loop};
  std::vector<std::string> events;
};

// "posted" comes first although it is queued last; the 5 ms timer's nested 1 ms timer fires near 6
// ms, before 20 ms; the killed timer never runs, so four events end the wait.
TEST_F(QtEventLoopTest, PostedTasksAndTimersRunOnTheOwnerThreadInOrder) {
  loop.startTimer(Milliseconds(20), [&] { events.push_back("timer 20"); });
  const TimerId killed = loop.startTimer(Milliseconds(10), [&] { events.push_back("killed"); });
  loop.killTimer(killed);
  loop.startTimer(Milliseconds(5), [&] {
    events.push_back("timer 5");
    loop.startTimer(Milliseconds(1), [&] { events.push_back("nested"); });
  });
  loop.post([&] { events.push_back("posted"); });
  RunUntil([&] { return events.size() == 4; });
  EXPECT_EQ(events, (std::vector<std::string>{"posted", "timer 5", "nested", "timer 20"}));
}

TEST_F(QtEventLoopTest, WorkerSendIsHandledOnTheOwnerThreadBeforeItReturns) {
  std::atomic<bool> finished{false};
  auto sink = TqmbSink::Create([&](const TqmbMessage& message) {
    EXPECT_TRUE(loop.isOwnerThread());
    events.push_back(finished ? "late" : "message " + std::to_string(message.Msg));
  });
  loop.startWorker([&, sink](std::stop_token stop) {
    // The predicate is always false, so the worker waits out the full 5 ms deadline before
    // sending.
    loop.waitWorker([] { return false; }, loop.now() + Milliseconds(5), stop);
    EXPECT_TRUE(sink->Send(TqmbMessage{42}, stop));
    // Set only after Send returns, so a handler that ran before that records "message 42" rather
    // than "late".
    finished = true;
  });
  RunUntil([&] { return finished.load(); });
  EXPECT_EQ(events, std::vector<std::string>{"message 42"});
}

TEST_F(QtEventLoopTest, ClosingASinkReleasesAWorkerBlockedInSend) {
  // -1 marks "not yet returned"; a Send that refuses stores 0.
  std::atomic<int> result{-1};
  auto sink = TqmbSink::Create([&](const TqmbMessage&) { events.push_back("handled"); });
  sink->Close();
  loop.startWorker([&, sink](std::stop_token stop) { result = sink->Send(TqmbMessage{1}, stop); });
  RunUntil([&] { return result.load() != -1; });
  EXPECT_EQ(result.load(), 0);
  EXPECT_TRUE(events.empty());
}

TEST_F(QtEventLoopTest, AWatchedDescriptorIsReadOnTheOwnerThreadUntilItsTaskEndsTheWatch) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  TqmbFd watched(ends[0]);
  TqmbFd peer(ends[1]);
  std::string received;
  WatchId id = 0;
  // id is captured by reference, so the callback sees the assigned value when it later ends the
  // watch.
  id = loop.watchFd(watched.Get(), [&] {
    EXPECT_TRUE(loop.isOwnerThread());
    char chunk[4];
    // Reads at most 4 bytes, so the text arrives over several callbacks; a read of 0 after the
    // peer closes ends the watch.
    const ssize_t count = ::read(watched.Get(), chunk, sizeof chunk);
    if (count > 0) {
      received.append(chunk, static_cast<std::size_t>(count));
      return;
    }
    events.push_back("end after " + received);
    loop.unwatchFd(id);
  });
  std::jthread phone([&] {
    const std::string text = "hello, owner";
    EXPECT_EQ(::send(peer.Get(), text.data(), text.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size()));
    peer.Reset();
  });
  RunUntil([&] { return !events.empty(); });
  // The end stays readable, but the watch is over.
  bool later = false;
  // The extra 20 ms gives a still-active watch a chance to fire on the readable end-of-stream,
  // which would add a second event.
  loop.startTimer(Milliseconds(20), [&] { later = true; });
  RunUntil([&] { return later; });
  EXPECT_EQ(events, std::vector<std::string>{"end after hello, owner"});
}

}  // namespace
}  // namespace olvenar::testing
