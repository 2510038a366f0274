/*
 * Checks the report queries over the data ReportTest sets up around one campaign named Reports.
 * The checks cover the log grouped by campaign, device and result, the counts per campaign, and
 * that each sort column index works in each sort order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixture.h"
#include "dbStatistics.h"

namespace olvenar::testing {

using namespace db;

namespace {

TEST_F(ReportTest, TheTotalLogGroupsPerCampaignDeviceAndResult) {
  // Serving Phone(2) again with result 1 makes one group of two. Descending on column 7 is
  // expected to put it first, and every other group holds one row.
  Serve(Phone(2), campaign, 1);  // a second ignored attempt
  const auto rows = TotalLog(transaction, {SortMode::Descending, 7});
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].Mac, Phone(2));
  EXPECT_EQ(rows[0].ResultCount, 2);
  EXPECT_EQ(rows[0].Result, 1);
  EXPECT_EQ(rows[0].CampaignName, "Reports");
  EXPECT_EQ(rows[0].Appears, 2);
  EXPECT_EQ(rows[0].ClassOfDevice, 0x5A020C);
  EXPECT_LE(rows[0].FirstSeen, rows[0].LastSeen);
  for (std::size_t i = 1; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].ResultCount, 1);
}

TEST_F(ReportTest, CountsPerCampaign) {
  // A campaign with no activity still appears, with a total of 0, and sorts before Reports.
  // Reports' total of 4 is 2 processed, 1 ignored and 1 rejected. An unknown campaign id gives an
  // empty list.
  AddFileCampaign("A never sent");
  const std::vector<CampaignCounts> chart = TotalChart(transaction);
  ASSERT_EQ(chart.size(), 2u);
  EXPECT_EQ(chart[0].CampaignName, "A never sent");
  EXPECT_EQ(chart[0].Total, 0);
  EXPECT_EQ(chart[1].CampaignName, "Reports");
  EXPECT_EQ(chart[1].Processed, 2);
  EXPECT_EQ(chart[1].Ignored, 1);
  EXPECT_EQ(chart[1].Rejected, 1);
  EXPECT_EQ(chart[1].Total, 4);

  const std::vector<CampaignCounts> one = CampaignStatistics(transaction, campaign);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].Total, 4);
  EXPECT_TRUE(CampaignStatistics(transaction, 4711).empty());
}

TEST_F(ReportTest, EveryStatisticsSortNameIsAColumn) {
  AddFileCampaign("Other");
  for (SortMode mode : {SortMode::None, SortMode::Ascending, SortMode::Descending}) {
    // Every index into both sort-name tables is tried, so a name that is not a column makes its
    // query throw.
    for (std::size_t column = 0; column < kTotalLogSortNames.size(); ++column) {
      EXPECT_NO_THROW(TotalLog(transaction, {mode, column})) << column;
    }
    for (std::size_t column = 0; column < kTotalStatisticsSortNames.size(); ++column) {
      EXPECT_NO_THROW(TotalStatistics(transaction, {mode, column})) << column;
    }
  }
  // Column 4 descending puts Reports, which has activity, ahead of the empty Other.
  const auto byTotal = TotalStatistics(transaction, {SortMode::Descending, 4});
  ASSERT_EQ(byTotal.size(), 2u);
  EXPECT_EQ(byTotal[0].CampaignName, "Reports");
}

}  // namespace
}  // namespace olvenar::testing
