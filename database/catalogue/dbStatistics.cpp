/*
 * Runs the four statistics queries and maps their rows to TotalLogEntry or CampaignCounts records.
 * Each function builds a Statement in the caller's transaction. Where the caller picks an
 * ordering, the query text goes through OrderedQuery with its table of sort names. The campaign id
 * is bound where the query needs it, and detail::ReadAll collects every row through a per-row
 * converter. The three campaign-count queries select the same five columns, so they share
 * ReadCounts.
 */
#include "dbStatistics.h"

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

// Groups by every selected device and campaign column plus HISTORY_RESULT. Each row is therefore
// one device in one campaign with one result code, and count(HISTORY_RESULT) is how many history
// entries had that code. The text has no order by; TotalLog hands it to OrderedQuery with the
// caller's Ordering.
constexpr std::string_view kTotalLogQuery =
    "select CAMPAIGNS_NAME, DEVICES_NAME, DEVICES_MAC, DEVICES_COD,\n"
    "       DEVICES_FIRST_TIME, DEVICES_LAST_TIME, DEVICES_COUNT,\n"
    "       count(HISTORY_RESULT),\n"
    "       HISTORY_RESULT\n"
    "  from HISTORY\n"
    " join CAMPAIGNS on CAMPAIGNS_ID = HISTORY_CAMPAIGNS_ID\n"
    " join DEVICES on DEVICES_ID = HISTORY_DEVICES_ID\n"
    " group by DEVICES_MAC, DEVICES_NAME, DEVICES_COD, CAMPAIGNS_NAME,\n"
    "          DEVICES_FIRST_TIME, DEVICES_LAST_TIME, DEVICES_COUNT, HISTORY_RESULT";
constexpr std::string_view kTotalStatisticsQuery =
    "select CAMPAIGNS_NAME, PROCESSED_NUM, IGNORED_NUM, REJECTED_NUM, TOTAL\n"
    "  from FOUND_DEVICES";
// CampaignStatistics binds :ID; FOUND_DEVICES_PER_CAMP is selected from like a table, with the id
// as its input.
constexpr std::string_view kCampaignStatisticsQuery =
    "select CAMPAIGNS_NAME, PROCESSED_NUM, IGNORED_NUM, REJECTED_NUM, TOTAL\n"
    "from FOUND_DEVICES_PER_CAMP(:ID);";
// The same five columns as kTotalStatisticsQuery, but in a fixed order by campaign name, because
// TotalChart takes no Ordering.
constexpr std::string_view kTotalChartQuery =
    "select CAMPAIGNS_NAME, PROCESSED_NUM, IGNORED_NUM, REJECTED_NUM, TOTAL\n"
    "  from FOUND_DEVICES\n"
    "  order by CAMPAIGNS_NAME;";

// The arguments follow the field order of CampaignCounts: name, processed, ignored, rejected,
// total.
CampaignCounts ReadCounts(const Row& row) {
  return CampaignCounts{row.Get<std::string>("CAMPAIGNS_NAME"),
                        row.Get<std::int64_t>("PROCESSED_NUM"),
                        row.Get<std::int64_t>("IGNORED_NUM"), row.Get<std::int64_t>("REJECTED_NUM"),
                        row.Get<std::int64_t>("TOTAL")};
}

}  // namespace

std::vector<TotalLogEntry> TotalLog(Transaction& transaction, Ordering ordering) {
  Statement statement(transaction, OrderedQuery(kTotalLogQuery, kTotalLogSortNames, ordering));
  // The converter fills TotalLogEntry in its declared field order. Index 7 counts from zero, so it
  // matches the "8" entry that kTotalLogSortNames uses for the same column.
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
  // The id is bound as a 32-bit integer and passed on unchecked. The rows returned are whatever
  // the procedure yields for that id.
  statement.Set("ID", campaignId);
  return detail::ReadAll(statement, ReadCounts);
}

std::vector<CampaignCounts> TotalChart(Transaction& transaction) {
  Statement statement(transaction, kTotalChartQuery);
  return detail::ReadAll(statement, ReadCounts);
}

}  // namespace olvenar::db
