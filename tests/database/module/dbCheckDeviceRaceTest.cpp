/*
 * Two separate connections to one fresh database run CheckDevice for the same new phone at the
 * same moment, forty times over, and exactly one of them must be accepted while the other is told
 * busy. A latch releases both threads together, and each thread commits on its own transaction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <functional>
#include <latch>
#include <optional>
#include <thread>

#include "CampaignFixture.h"

namespace olvenar::testing {

using namespace db;

namespace {

class CheckDeviceRaceTest : public FreshDatabaseTest<CampaignSchema> {};

// One radio's attachment, working on its own thread.
struct RadioSession {
  // Each thread needs its own Connection; the transaction is declared after it, so it is built on
  // that connection and destroyed before it.
  explicit RadioSession(const ConnectionSettings& settings) : connection(settings) {}
  Connection connection;
  Transaction transaction{connection};
};

TEST_F(CheckDeviceRaceTest, TwoAttachmentsNeverBothAcceptTheSamePhone) {
  const std::int32_t campaign = AddCampaign(transaction, FileCampaign("Raced"));
  // Commits the campaign so that the other attachments can see it.
  transaction.Commit();
  RadioSession first(Settings());
  RadioSession second(Settings());

  constexpr int kRounds = 40;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE(round);
    // Neither thread calls CheckDevice until both have reached the latch.
    std::latch start(2);
    std::optional<std::int16_t> statuses[2];
    auto examine = [&](RadioSession& session, const char* radio,
                       std::optional<std::int16_t>& status) {
      start.arrive_and_wait();
      try {
        status = CheckDevice(session.transaction, DeviceSighting{Phone(round), "Raced phone", 0, "",
                                                                 "", campaign, radio});
        session.transaction.Commit();
      } catch (const std::exception& error) {
        // An exception is recorded as a failure and leaves that status empty, which the assertion
        // below then reports.
        ADD_FAILURE() << radio << ": " << error.what();
      }
    };
    std::thread one(examine, std::ref(first), kRadio, std::ref(statuses[0]));
    std::thread two(examine, std::ref(second), kOtherRadio, std::ref(statuses[1]));
    one.join();
    two.join();

    ASSERT_TRUE(statuses[0] && statuses[1]);
    // Which thread wins is not known, so the pair is checked by min and max; this relies on dsBusy
    // comparing below dsAccepted.
    EXPECT_EQ(std::min(*statuses[0], *statuses[1]), dsBusy);
    EXPECT_EQ(std::max(*statuses[0], *statuses[1]), dsAccepted);
  }
}

}  // namespace
}  // namespace olvenar::testing
