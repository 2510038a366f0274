/*
 * Reads the per-campaign device reports and deletes their rows. Each query joins a report table to
 * DEVICES and filters by the campaign id bound to :ID. The accepted, rejected, ignored and log
 * queries take the window's ordering through OrderedQuery, while the temporary black list carries
 * its own fixed order. The rejected and ignored reports share one reader, RetriedDevices, because
 * their columns differ only in the table prefix. Deletion picks its statement by the DeviceReport
 * value.
 */
#include "dbReports.h"

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

constexpr std::string_view kAcceptedQuery =
    "select PROCESSED_ID, PROCESSED_DATE_TIME, DEVICES_MAC, DEVICES_NAME,   PROCESSED_COUPON, "
    "PROCESSED_VALID_TO\n"
    "from PROCESSED, DEVICES\n"
    "where (PROCESSED_CAMPAIGNS_ID = :ID) and (DEVICES_ID\n"
    " = PROCESSED_DEVICES_ID)";
// Its own columns begin with REJECTED_, the prefix RetriedDevices is given, so the id and attempt
// column names can be rebuilt from it.
constexpr std::string_view kRejectedQuery =
    "select REJECTED_ID, DEVICES_MAC, DEVICES_NAME,   REJECTED_ATTEMPT\n"
    ", DEVICES_LAST_TIME \n"
    "from REJECTED, DEVICES\n"
    "where (REJECTED_CAMPAIGNS_ID = :ID) and (DEVICES_ID\n"
    " = REJECTED_DEVICES_ID)";
constexpr std::string_view kIgnoredQuery =
    "select IGNORED_ID, DEVICES_MAC, DEVICES_NAME,  IGNORED_ATTEMPT\n"
    ", DEVICES_LAST_TIME \n"
    "from IGNORED, DEVICES\n"
    "where (IGNORED_CAMPAIGNS_ID = :ID) and (DEVICES_ID\n"
    " = IGNORED_DEVICES_ID)";
// It already ends with order by DEVICES_MAC and a semicolon, which is why TemporaryBlackList takes
// no Ordering and never passes it through OrderedQuery.
constexpr std::string_view kTemporaryBlackListQuery =
    "select WORK_BLACK_LIST_ID, DEVICES_MAC, DEVICES_NAME, WORK_BLACK_LIST_DATE_TIME \n"
    "from WORK_BLACK_LIST, DEVICES\n"
    "where (WORK_BLACK_LIST_CAMPAIGNS_ID = :ID) and (DEVICES_ID\n"
    " = WORK_BLACK_LIST_DEVICES_ID) order by DEVICES_MAC;";
constexpr std::string_view kCampaignLogQuery =
    "select DEVICES_MAC, DEVICES_NAME, HISTORY_DATE_TIME, HISTORY_RESULT \n"
    "from HISTORY, DEVICES\n"
    "where (HISTORY_CAMPAIGNS_ID = :ID) and (DEVICES_ID\n"
    " = HISTORY_DEVICES_ID)";

// Indexed by the DeviceReport value, so the entries must stay in the order Accepted, Rejected,
// Ignored, TemporaryBlackList; for example, Ignored is 2 and selects the IGNORED delete.
constexpr std::array<std::string_view, 4> kDeleteStatements{
    "delete from PROCESSED where PROCESSED_ID = :ID;",
    "delete from REJECTED where REJECTED_ID = :ID;", "delete from IGNORED where IGNORED_ID = :ID;",
    "delete from WORK_BLACK_LIST where WORK_BLACK_LIST_ID = :ID;"};

// The table name supplies two of the columns: "REJECTED" gives REJECTED_ID and REJECTED_ATTEMPT.
// The MAC, name and last-seen columns come from DEVICES for both reports.
std::vector<RetriedDevice> RetriedDevices(Transaction& transaction, std::string_view query,
                                          std::string_view table, std::int32_t campaignId,
                                          std::span<const std::string_view> sortNames,
                                          Ordering ordering) {
  Statement statement(transaction, OrderedQuery(query, sortNames, ordering));
  statement.Set("ID", campaignId);
  const std::string id = std::string(table) + "_ID";
  const std::string attempt = std::string(table) + "_ATTEMPT";
  return detail::ReadAll(statement, [&](const Row& row) {
    return RetriedDevice{row.Get<std::int32_t>(id), row.Get<std::string>("DEVICES_MAC"),
                         row.Get<std::string>("DEVICES_NAME"), row.Get<std::int16_t>(attempt),
                         row.Get<Timestamp>("DEVICES_LAST_TIME")};
  });
}

}  // namespace

std::vector<AcceptedDevice> AcceptedDevices(Transaction& transaction, std::int32_t campaignId,
                                            Ordering ordering) {
  Statement statement(transaction, OrderedQuery(kAcceptedQuery, kAcceptedSortNames, ordering));
  statement.Set("ID", campaignId);
  return detail::ReadAll(statement, [](const Row& row) {
    // The coupon column holds the 32 bits as a signed integer, and the cast turns them back into
    // an unsigned CouponCode. A stored -1 becomes 0xFFFFFFFF, and a null stays nullopt.
    const std::optional<std::int32_t> coupon = row.Optional<std::int32_t>("PROCESSED_COUPON");
    return AcceptedDevice{
        row.Get<std::int32_t>("PROCESSED_ID"),
        row.Get<Timestamp>("PROCESSED_DATE_TIME"),
        row.Get<std::string>("DEVICES_MAC"),
        row.Get<std::string>("DEVICES_NAME"),
        coupon ? std::optional<CouponCode>(static_cast<CouponCode>(*coupon)) : std::nullopt,
        row.Optional<std::int32_t>("PROCESSED_VALID_TO")};
  });
}

std::vector<RetriedDevice> RejectedDevices(Transaction& transaction, std::int32_t campaignId,
                                           Ordering ordering) {
  return RetriedDevices(transaction, kRejectedQuery, "REJECTED", campaignId, kRejectedSortNames,
                        ordering);
}

std::vector<RetriedDevice> IgnoredDevices(Transaction& transaction, std::int32_t campaignId,
                                          Ordering ordering) {
  return RetriedDevices(transaction, kIgnoredQuery, "IGNORED", campaignId, kIgnoredSortNames,
                        ordering);
}

std::vector<TemporarilyBlackListedDevice> TemporaryBlackList(Transaction& transaction,
                                                             std::int32_t campaignId) {
  Statement statement(transaction, kTemporaryBlackListQuery);
  statement.Set("ID", campaignId);
  return detail::ReadAll(statement, [](const Row& row) {
    return TemporarilyBlackListedDevice{
        row.Get<std::int32_t>("WORK_BLACK_LIST_ID"), row.Get<std::string>("DEVICES_MAC"),
        row.Get<std::string>("DEVICES_NAME"), row.Get<Timestamp>("WORK_BLACK_LIST_DATE_TIME")};
  });
}

// Log rows carry no id and DeviceReport has no log value, so the log cannot be pruned through
// DeleteReportRow.
std::vector<CampaignLogEntry> CampaignLog(Transaction& transaction, std::int32_t campaignId,
                                          Ordering ordering) {
  Statement statement(transaction,
                      OrderedQuery(kCampaignLogQuery, kCampaignLogSortNames, ordering));
  statement.Set("ID", campaignId);
  return detail::ReadAll(statement, [](const Row& row) {
    return CampaignLogEntry{
        row.Get<std::string>("DEVICES_MAC"), row.Get<std::string>("DEVICES_NAME"),
        row.Get<Timestamp>("HISTORY_DATE_TIME"), row.Get<std::int16_t>("HISTORY_RESULT")};
  });
}

void DeleteReportRow(Transaction& transaction, DeviceReport report, std::int32_t id) {
  // The enum value selects the statement, and the id must be that table's own row id, such as
  // PROCESSED_ID for Accepted.
  Statement(transaction, kDeleteStatements[static_cast<std::size_t>(report)])
      .Set("ID", id)
      .Execute();
}

}  // namespace olvenar::db
