/*
 * Runs the report queries against the rows ReportTest prepares for one campaign and checks their
 * contents, their ordering and DeleteReportRow. Each report takes a transaction, a campaign id and
 * an Ordering. An empty {} ordering is used where a test checks only counts or single rows. Macs
 * turns any report into a MacReport, so one loop can run every column and mode of each report and
 * compare the addresses it returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportFixture.h"
#include "dbReports.h"

namespace olvenar::testing {

using namespace db;

namespace {

TEST_F(ReportTest, AcceptedDevicesCarryCouponAndValidity) {
  // Column 0 ascending puts the rows in address order, so Phone(1) comes before Phone(4); only the
  // first accepted phone carries a coupon.
  const auto rows = AcceptedDevices(transaction, campaign, {SortMode::Ascending, 0});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Mac, Phone(1));
  EXPECT_EQ(rows[0].Name, "Coupon phone");
  EXPECT_EQ(rows[0].Coupon, coupon);
  EXPECT_EQ(rows[0].ValidHours, kValidHours);
  // ProcessedId is the key DeleteReportRow takes for an accepted row, used below in
  // RowsAreDeletedFromTheirOwnTable.
  EXPECT_GT(rows[0].ProcessedId, 0);
  EXPECT_EQ(rows[1].Mac, Phone(4));
  EXPECT_EQ(rows[1].Coupon, std::nullopt);
}

TEST_F(ReportTest, RejectedIgnoredAndTemporarilyBlackListedDevices) {
  const auto rejected = RejectedDevices(transaction, campaign, {});
  ASSERT_EQ(rejected.size(), 1u);
  EXPECT_EQ(rejected[0].Mac, Phone(3));
  EXPECT_EQ(rejected[0].Attempts, 1);

  const auto ignored = IgnoredDevices(transaction, campaign, {});
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0].Mac, Phone(2));
  EXPECT_EQ(ignored[0].Name, "Phone");

  // Phone(3) appears both as rejected and as temporarily black-listed; TemporaryBlackList takes no
  // ordering.
  const auto listed = TemporaryBlackList(transaction, campaign);
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Mac, Phone(3));
}

TEST_F(ReportTest, TheCampaignLogHasEveryAttempt) {
  std::vector<std::pair<std::string, std::int16_t>> entries;
  for (const CampaignLogEntry& entry :
       CampaignLog(transaction, campaign, {SortMode::Ascending, 0})) {
    entries.emplace_back(entry.Mac, entry.Result);
  }
  // One entry per attempt, in address order: the accepted phones 1 and 4 give 0, the ignored
  // Phone(2) gives 1 and the rejected Phone(3) gives 2, matching the reports above.
  EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::int16_t>>{
                         {Phone(1), 0}, {Phone(2), 1}, {Phone(3), 2}, {Phone(4), 0}}));
}

// Runs a report with an ordering and gives the addresses in row order.
using MacReport = std::function<std::vector<std::string>(Transaction&, std::int32_t, Ordering)>;

// Report is a report function passed as a template argument, and the lambda captures nothing;
// keeping only each row's Mac lets reports with different row types share one MacReport signature,
// as long as every row type has a Mac.
template <auto Report>
MacReport Macs() {
  return [](Transaction& transaction, std::int32_t campaign, Ordering ordering) {
    std::vector<std::string> macs;
    for (const auto& row : Report(transaction, campaign, ordering))
      macs.push_back(row.Mac);
    return macs;
  };
}

TEST_F(ReportTest, EverySortNameIsAColumnOfItsReport) {
  struct Case {
    const char* Name;
    MacReport Run;
    std::size_t Columns;
  };
  const std::vector<Case> cases = {
      {"accepted", Macs<AcceptedDevices>(), kAcceptedSortNames.size()},
      {"rejected", Macs<RejectedDevices>(), kRejectedSortNames.size()},
      {"ignored", Macs<IgnoredDevices>(), kIgnoredSortNames.size()},
      {"log", Macs<CampaignLog>(), kCampaignLogSortNames.size()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every index below the size of the report's sort-name table, in every mode, must run; a sort
    // name that is no column of the report's query makes the database throw here.
    for (std::size_t column = 0; column < c.Columns; ++column) {
      for (SortMode mode : {SortMode::None, SortMode::Ascending, SortMode::Descending}) {
        EXPECT_NO_THROW(c.Run(transaction, campaign, {mode, column})) << column;
      }
    }
    std::vector<std::string> ascending = c.Run(transaction, campaign, {SortMode::Ascending, 0});
    EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end()));
    std::vector<std::string> descending = c.Run(transaction, campaign, {SortMode::Descending, 0});
    // A descending result must read as sorted when walked backwards.
    EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend()));
  }
}

TEST_F(ReportTest, RowsAreDeletedFromTheirOwnTable) {
  // Each report keys its rows differently: accepted rows by ProcessedId, the others by Id.
  const std::int32_t accepted = AcceptedDevices(transaction, campaign, {})[0].ProcessedId;
  const std::int32_t rejected = RejectedDevices(transaction, campaign, {})[0].Id;
  const std::int32_t ignored = IgnoredDevices(transaction, campaign, {})[0].Id;
  const std::int32_t listed = TemporaryBlackList(transaction, campaign)[0].Id;

  DeleteReportRow(transaction, DeviceReport::Accepted, accepted);
  // One of the two accepted rows is left.
  EXPECT_EQ(AcceptedDevices(transaction, campaign, {}).size(), 1u);
  DeleteReportRow(transaction, DeviceReport::Rejected, rejected);
  EXPECT_TRUE(RejectedDevices(transaction, campaign, {}).empty());
  DeleteReportRow(transaction, DeviceReport::Ignored, ignored);
  EXPECT_TRUE(IgnoredDevices(transaction, campaign, {}).empty());
  DeleteReportRow(transaction, DeviceReport::TemporaryBlackList, listed);
  EXPECT_TRUE(TemporaryBlackList(transaction, campaign).empty());
  // All four attempts stay in the campaign log, so deleting a report row leaves the log alone.
  EXPECT_EQ(CampaignLog(transaction, campaign, {}).size(), 4u);
}

}  // namespace
}  // namespace olvenar::testing
