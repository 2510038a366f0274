// The statistics: total log, total statistics, campaign statistics and total chart.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbOrdering.h"
#include "dbTransaction.h"
#include "dbValue.h"

namespace olvenar::db {

// One campaign, device and result code.
struct TotalLogEntry {
  std::string CampaignName;
  std::string DeviceName;
  std::string Mac;
  std::int32_t ClassOfDevice = 0;
  Timestamp FirstSeen;
  Timestamp LastSeen;
  std::int32_t Appears = 0;
  std::int64_t ResultCount = 0;
  std::int16_t Result = 0;
};

// A row of FOUND_DEVICES or FOUND_DEVICES_PER_CAMP.
struct CampaignCounts {
  std::string CampaignName;
  std::int64_t Processed = 0;
  std::int64_t Ignored = 0;
  std::int64_t Rejected = 0;
  std::int64_t Total = 0;
};

// Sort names by column tag; "8" sorts by the eighth selected column, the group count.
inline constexpr std::array<std::string_view, 9> kTotalLogSortNames{
    "CAMPAIGNS_NAME",     "DEVICES_MAC",       "DEVICES_NAME",  "DEVICES_COD",
    "DEVICES_FIRST_TIME", "DEVICES_LAST_TIME", "DEVICES_COUNT", "8",
    "HISTORY_RESULT"};
inline constexpr std::array<std::string_view, 5> kTotalStatisticsSortNames{
    "CAMPAIGNS_NAME", "PROCESSED_NUM", "IGNORED_NUM", "REJECTED_NUM", "TOTAL"};

std::vector<TotalLogEntry> TotalLog(Transaction& transaction, Ordering ordering);
std::vector<CampaignCounts> TotalStatistics(Transaction& transaction, Ordering ordering);
// FOUND_DEVICES_PER_CAMP of one campaign.
std::vector<CampaignCounts> CampaignStatistics(Transaction& transaction, std::int32_t campaignId);
// FOUND_DEVICES ordered by campaign name.
std::vector<CampaignCounts> TotalChart(Transaction& transaction);

}  // namespace olvenar::db
