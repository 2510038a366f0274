/*
 * Checks that a DailyTimer, driven by a virtual event loop, runs its callback every 24 hours
 * counted from its first Start. A second Start does not restart that count, and Stop or destroying
 * the timer ends the runs.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/qmbVirtualLoop.h"
#include "dailyTimer.h"

namespace olvenar::testing {
namespace {

using namespace std::chrono_literals;

TEST(DailyTimer, RunsOnceADayFromItsFirstStartUntilStopped) {
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  int runs = 0;
  DailyTimer timer([&runs] { ++runs; });

  timer.Start();
  loop.advance(23h);
  EXPECT_EQ(runs, 0);
  timer.Start();  // started already: the day still counts from the first start
  loop.advance(1h);
  EXPECT_EQ(runs, 1);
  // The first run came at 23h + 1h; 48h more gives two further runs, three in all.
  loop.advance(48h);
  EXPECT_EQ(runs, 3);

  timer.Stop();
  loop.advance(48h);
  EXPECT_EQ(runs, 3);
  EXPECT_FALSE(timer.Started());
}

TEST(DailyTimer, NoRunAfterItIsGone) {
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  int runs = 0;
  {
    DailyTimer timer([&runs] { ++runs; });
    timer.Start();
  }
  loop.advance(48h);
  EXPECT_EQ(runs, 0);
}

}  // namespace
}  // namespace olvenar::testing
