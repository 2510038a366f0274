/*
 * Exercises VirtualLoop, whose timers and worker waits run on a virtual clock moved by advance,
 * together with TqmbSink delivery and descriptor watches. Each test installs the loop through
 * ScopedEventLoop and schedules timers, workers, posts or watches. It then drives the loop with
 * advance, runUntilIdle or runUntil and checks the journal of events. Workers receive a stop_token
 * that waitWorker and Send take, so closing a sink or destroying the loop releases a blocked
 * worker.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/qmbFd.h"
#include "core/qmbSink.h"
#include "core/qmbVirtualLoop.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

class VirtualLoopTest : public ::testing::Test {
 protected:
  VirtualLoop loop;
  // Declared after loop, so it is destroyed before the loop it installs.
  ScopedEventLoop scope{loop};
  std::vector<std::string> events;
};

// Timers with equal due times fire in start order, 100a before 100b; the killed 200 ms timer never
// fires, and the 300 ms one waits for the final millisecond.
TEST_F(VirtualLoopTest, TimersFireInDueOrderAndOnlyWhenTimeReachesThem) {
  loop.startTimer(Milliseconds(300), [&] { events.push_back("300"); });
  loop.startTimer(Milliseconds(100), [&] { events.push_back("100a"); });
  loop.startTimer(Milliseconds(100), [&] { events.push_back("100b"); });
  const TimerId killed = loop.startTimer(Milliseconds(200), [&] { events.push_back("200"); });
  loop.killTimer(killed);

  loop.advance(Milliseconds(299));
  EXPECT_EQ(events, (std::vector<std::string>{"100a", "100b"}));
  loop.advance(Milliseconds(1));
  EXPECT_EQ(events, (std::vector<std::string>{"100a", "100b", "300"}));
  EXPECT_EQ(loop.elapsedMs(), 300);
}

// The inner timer is started at virtual 10 ms with a 10 ms delay, so it is due at 20 and still
// fires within the 25 ms advance.
TEST_F(VirtualLoopTest, TimerStartedByATimerRunsWithinTheSameAdvance) {
  loop.startTimer(Milliseconds(10), [&] {
    events.push_back("first");
    loop.startTimer(Milliseconds(10),
                    [&] { events.push_back("second@" + std::to_string(loop.elapsedMs())); });
  });
  loop.advance(Milliseconds(25));
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second@20"}));
}

// The worker's wait never satisfies its predicate, so only the deadline at now + 5000 ms ends it;
// its Send is then handled inside the same advance, at 5000.
TEST_F(VirtualLoopTest, WorkerSleepsOnVirtualTimeAndItsSendIsHandledDeterministically) {
  auto sink = TqmbSink::Create([&](const TqmbMessage& m) {
    events.push_back("msg " + std::to_string(m.Msg) + " at " + std::to_string(loop.elapsedMs()));
  });
  loop.startWorker([&, sink](std::stop_token stop) {
    loop.waitWorker([] { return false; }, loop.now() + Milliseconds(5000), stop);
    sink->Send(TqmbMessage{7}, stop);
  });
  loop.advance(Milliseconds(4999));
  EXPECT_TRUE(events.empty());
  loop.advance(Milliseconds(1));
  EXPECT_EQ(events, (std::vector<std::string>{"msg 7 at 5000"}));
}

// Send blocks the worker until the owner has handled the message, so the handler still sees
// returned as false.
TEST_F(VirtualLoopTest, SendFromAWorkerReturnsOnlyAfterTheOwnerHandledIt) {
  std::atomic<bool> returned{false};
  auto sink = TqmbSink::Create([&](const TqmbMessage&) {
    events.push_back(returned ? "handled after return" : "handled while sender waits");
  });
  loop.startWorker([&, sink](std::stop_token stop) {
    EXPECT_TRUE(sink->Send(TqmbMessage{1}, stop));
    returned = true;
  });
  loop.runUntilIdle();
  EXPECT_EQ(events, std::vector<std::string>{"handled while sender waits"});
  EXPECT_TRUE(returned);
}

// Close drops the posted message and the pending timer, and makes the worker's blocked Send return
// false instead of waiting forever.
TEST_F(VirtualLoopTest, ClosedSinkDropsPostedMessagesTimersAndReleasesBlockedSenders) {
  auto sink = TqmbSink::Create([&](const TqmbMessage&) { events.push_back("handled"); });
  sink->Post(TqmbMessage{1});
  sink->StartTimer(Milliseconds(10), [&] { events.push_back("timer"); });
  std::atomic<bool> sendResult{true};
  std::atomic<bool> workerDone{false};
  loop.startWorker([&, sink](std::stop_token stop) {
    sendResult = sink->Send(TqmbMessage{2}, stop);
    workerDone = true;
  });
  sink->Close();
  loop.advance(Milliseconds(100));
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(workerDone);
  EXPECT_FALSE(sendResult);
}

// On the owner thread Send runs the handler before returning; after Close it returns false.
TEST_F(VirtualLoopTest, SendOnTheOwnerThreadIsHandledAtOnce) {
  auto sink = TqmbSink::Create([&](const TqmbMessage&) { events.push_back("handled"); });
  EXPECT_TRUE(sink->Send(TqmbMessage{3}));
  EXPECT_EQ(events, (std::vector<std::string>{"handled"}));
  sink->Close();
  EXPECT_FALSE(sink->Send(TqmbMessage{3}));
}

// The jthread is not a loop worker, so runUntilIdle returns without waiting for it; runUntil then
// pumps until its Send is delivered.
TEST_F(VirtualLoopTest, ForeignThreadsMaySendWithoutHoldingUpIdleness) {
  auto sink =
      TqmbSink::Create([&](const TqmbMessage& m) { events.push_back(std::to_string(m.Msg)); });
  std::atomic<bool> sent{false};
  std::jthread foreign([&, sink] { sent = sink->Send(TqmbMessage{5}); });
  loop.runUntilIdle();  // must not wait for a thread it does not own
  EXPECT_TRUE(loop.runUntil([&] { return sent.load(); }, Milliseconds(10000)));
  EXPECT_EQ(events, std::vector<std::string>{"5"});
}

// With no deadline the wait ends only through the stop token, which destroying the loop requests.
TEST_F(VirtualLoopTest, DestroyingTheLoopStopsWorkersBlockedOnTime) {
  auto inner = std::make_unique<VirtualLoop>();
  std::atomic<bool> stopped{false};
  inner->startWorker([&](std::stop_token stop) {
    inner->waitWorker([] { return false; }, std::nullopt, stop);
    stopped = stop.stop_requested();
  });
  inner->runUntilIdle();
  inner.reset();
  EXPECT_TRUE(stopped);
}

// Both ends of a stream socket pair: the loop watches the first, the test writes to the second.
struct SocketPair {
  // Each end is owned by a TqmbFd, so both are closed with the pair.
  SocketPair() {
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    watched = TqmbFd(ends[0]);
    peer = TqmbFd(ends[1]);
  }
  // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
  void Send(const std::string& text) const {
    EXPECT_EQ(::send(peer.Get(), text.data(), text.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size()));
  }
  TqmbFd watched;
  TqmbFd peer;
};

TEST_F(VirtualLoopTest, AWatchRunsWhileItsDescriptorIsReadableUntilItEnds) {
  SocketPair link;
  WatchId id = 0;
  // One byte per call: the task runs again as long as bytes remain.
  id = loop.watchFd(link.watched.Get(), [&] {
    char byte = 0;
    const ssize_t count = ::read(link.watched.Get(), &byte, 1);
    events.push_back(count > 0 ? std::string(1, byte) : "end");
    if (count == 0) loop.unwatchFd(id);
  });
  EXPECT_NE(id, 0u);
  SocketPair ended;
  // A watch removed before data arrives never runs, even though "x" is then sent to it.
  loop.unwatchFd(loop.watchFd(ended.watched.Get(), [&] { events.push_back("ended watch"); }));
  ended.Send("x");

  loop.runUntilIdle();
  EXPECT_TRUE(events.empty());
  link.Send("ab");
  loop.runUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
  // Closing the peer makes the watched end read 0 bytes, which produces "end".
  link.peer.Reset();
  loop.advance(Milliseconds(10));
  // The task ended its own watch at the end of the stream, which stays readable.
  EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "end"}));
}

// The phone thread sends only after a task posted to the loop has run. runUntil must therefore run
// posted tasks as well as wait for the descriptor, and must later pick up a post from the foreign
// thread.
TEST_F(VirtualLoopTest, RunUntilWaitsForAWatchedDescriptorAndForTasksPostedMeanwhile) {
  SocketPair link;
  std::string received;
  loop.watchFd(link.watched.Get(), [&] {
    char chunk[16];
    const ssize_t count = ::read(link.watched.Get(), chunk, sizeof chunk);
    if (count > 0) received.append(chunk, static_cast<std::size_t>(count));
  });
  std::atomic<bool> answer{false};
  std::jthread phone([&] {
    while (!answer)
      std::this_thread::sleep_for(Milliseconds(1));
    link.Send("hello");
    std::this_thread::sleep_for(Milliseconds(5));
    loop.post([&] { events.push_back("posted"); });
  });
  loop.post([&] { answer = true; });
  EXPECT_TRUE(loop.runUntil([&] { return received == "hello"; }, Milliseconds(10000)));
  EXPECT_TRUE(loop.runUntil([&] { return !events.empty(); }, Milliseconds(10000)));
  EXPECT_EQ(events, std::vector<std::string>{"posted"});
}

}  // namespace
}  // namespace olvenar::testing
