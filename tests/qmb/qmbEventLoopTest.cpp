#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/qmbSink.h"
#include "core/qmbVirtualLoop.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

class VirtualLoopTest : public ::testing::Test {
 protected:
  VirtualLoop loop;
  ScopedEventLoop scope{loop};
  std::vector<std::string> events;
};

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

TEST_F(VirtualLoopTest, TimerStartedByATimerRunsWithinTheSameAdvance) {
  loop.startTimer(Milliseconds(10), [&] {
    events.push_back("first");
    loop.startTimer(Milliseconds(10),
                    [&] { events.push_back("second@" + std::to_string(loop.elapsedMs())); });
  });
  loop.advance(Milliseconds(25));
  EXPECT_EQ(events, (std::vector<std::string>{"first", "second@20"}));
}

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

TEST_F(VirtualLoopTest, SendOnTheOwnerThreadIsHandledAtOnce) {
  auto sink = TqmbSink::Create([&](const TqmbMessage&) { events.push_back("handled"); });
  EXPECT_TRUE(sink->Send(TqmbMessage{3}));
  EXPECT_EQ(events, (std::vector<std::string>{"handled"}));
  sink->Close();
  EXPECT_FALSE(sink->Send(TqmbMessage{3}));
}

TEST_F(VirtualLoopTest, ForeignThreadsMaySendWithoutHoldingUpIdleness) {
  auto sink =
      TqmbSink::Create([&](const TqmbMessage& m) { events.push_back(std::to_string(m.Msg)); });
  std::atomic<bool> sent{false};
  std::jthread foreign([&, sink] { sent = sink->Send(TqmbMessage{5}); });
  loop.runUntilIdle();  // must not wait for a thread it does not own
  EXPECT_TRUE(loop.runUntil([&] { return sent.load(); }, Milliseconds(10000)));
  EXPECT_EQ(events, std::vector<std::string>{"5"});
}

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

}  // namespace
}  // namespace olvenar::testing
