/*
 * Drives ReconnectBackoff on a virtual-time loop, so minutes of waiting pass instantly. Schedule
 * arms one delayed attempt, and a second call while one is pending adds nothing. The expected
 * times show pauses of 5, 10, 20, 40 and then 60 seconds. An attempt that fails schedules again
 * from inside the callback, and the pause keeps growing until Reset restarts it at 5 seconds.
 * Destroying the backoff drops a pending attempt.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <vector>

#include "core/qmbVirtualLoop.h"
#include "reconnectBackoff.h"

namespace olvenar::testing {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

class ReconnectBackoffTest : public ::testing::Test {
 protected:
  // Seconds since the start at which the attempts ran.
  std::vector<long> attempts;
  // ScopedEventLoop makes this loop the current one; declaring it before backoff ensures the
  // backoff's timers use it.
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  const qmb::TimePoint start = loop.now();
  // An attempt that fails schedules the next one.
  bool failing = true;
  // Declared last, so attempts, loop, start and failing exist before it; the lambda refers to
  // backoff itself but runs only later.
  ReconnectBackoff backoff{[this] {
    attempts.push_back(
        std::chrono::duration_cast<std::chrono::seconds>(loop.now() - start).count());
    if (failing) backoff.Schedule();
  }};
};

TEST_F(ReconnectBackoffTest, PausesDoubleFromFiveSecondsUpToAMinute) {
  backoff.Schedule();
  backoff.Schedule();  // waiting already: no second attempt
  loop.advance(std::chrono::minutes(5));
  // The gaps are 5, 10, 20, 40, 60, 60 and 60 seconds, giving attempts at 5 to 255; the next one
  // would be at 315, after the 5 minutes.
  EXPECT_THAT(attempts, ElementsAre(5, 15, 35, 75, 135, 195, 255));
}

TEST_F(ReconnectBackoffTest, StartsOverAfterASuccess) {
  backoff.Schedule();
  loop.advance(15s);
  ASSERT_THAT(attempts, ElementsAre(5, 15));
  failing = false;
  // The attempt at 35 follows a 20-second pause and succeeds, so nothing is scheduled after it.
  loop.advance(20s);
  ASSERT_THAT(attempts, ElementsAre(5, 15, 35));
  EXPECT_FALSE(backoff.Scheduled());

  // Without Reset, the next pause would continue from 40 seconds; after it, the attempt comes 5
  // seconds later, at 40.
  backoff.Reset();
  backoff.Schedule();
  loop.advance(5s);
  EXPECT_THAT(attempts, ElementsAre(5, 15, 35, 40));
}

TEST(ReconnectBackoff, NoAttemptRunsAfterItIsGone) {
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  int attempts = 0;
  {
    // The backoff is destroyed with its attempt still pending, before the loop's time moves on.
    ReconnectBackoff backoff([&attempts] { ++attempts; });
    backoff.Schedule();
  }
  loop.advance(std::chrono::minutes(1));
  EXPECT_EQ(attempts, 0);
}

}  // namespace
}  // namespace olvenar::testing
