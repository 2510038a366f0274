#include "dbStatistics.h"

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

constexpr std::string_view kTotalLogQuery =
    "select campaigns_name, devices_name, devices_mac, devices_cod,\n"
    "       devices_first_time, devices_last_time, devices_count,\n"
    "       count(history_result),\n"
    "       history_result\n"
    "  from history\n"
    " join campaigns on campaigns_id = history_campaigns_id\n"
    " join devices on devices_id = history_devices_id\n"
    " group by devices_mac, devices_name, devices_cod, campaigns_name,\n"
    "          devices_first_time, devices_last_time, devices_count, history_result";
constexpr std::string_view kTotalStatisticsQuery =
    "select campaigns_name, processed_num, ignored_num, rejected_num, total\n"
    "  from found_devices";
constexpr std::string_view kCampaignStatisticsQuery =
    "select campaigns_name, processed_num, ignored_num, rejected_num, total\n"
    "from found_devices_per_camp(:id);";
constexpr std::string_view kTotalChartQuery =
    "select campaigns_name, processed_num, ignored_num, rejected_num, total\n"
    "  from found_devices\n"
    "  order by campaigns_name;";

CampaignCounts ReadCounts(const Row& row) {
  return CampaignCounts{row.Get<std::string>("CAMPAIGNS_NAME"),
                        row.Get<std::int64_t>("PROCESSED_NUM"),
                        row.Get<std::int64_t>("IGNORED_NUM"), row.Get<std::int64_t>("REJECTED_NUM"),
                        row.Get<std::int64_t>("TOTAL")};
}

}  // namespace

std::vector<TotalLogEntry> TotalLog(Transaction& transaction, Ordering ordering) {
  Statement statement(transaction, OrderedQuery(kTotalLogQuery, kTotalLogSortNames, ordering));
  return detail::ReadAll(statement, [](const Row& row) {
    // The count has no name of its own; it is the eighth column.
    return TotalLogEntry{
        row.Get<std::string>("CAMPAIGNS_NAME"),   row.Get<std::string>("DEVICES_NAME"),
        row.Get<std::string>("DEVICES_MAC"),      row.Get<std::int32_t>("DEVICES_COD"),
        row.Get<Timestamp>("DEVICES_FIRST_TIME"), row.Get<Timestamp>("DEVICES_LAST_TIME"),
        row.Get<std::int32_t>("DEVICES_COUNT"),   row.Get<std::int64_t>(std::size_t{7}),
        row.Get<std::int16_t>("HISTORY_RESULT")};
  });
}

std::vector<CampaignCounts> TotalStatistics(Transaction& transaction, Ordering ordering) {
  Statement statement(transaction,
                      OrderedQuery(kTotalStatisticsQuery, kTotalStatisticsSortNames, ordering));
  return detail::ReadAll(statement, ReadCounts);
}

std::vector<CampaignCounts> CampaignStatistics(Transaction& transaction, std::int32_t campaignId) {
  Statement statement(transaction, kCampaignStatisticsQuery);
  statement.Set("id", campaignId);
  return detail::ReadAll(statement, ReadCounts);
}

std::vector<CampaignCounts> TotalChart(Transaction& transaction) {
  Statement statement(transaction, kTotalChartQuery);
  return detail::ReadAll(statement, ReadCounts);
}

}  // namespace olvenar::db
