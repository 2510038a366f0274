#include "dbReports.h"

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

constexpr std::string_view kAcceptedQuery =
    "select processed_id, processed_date_time, devices_mac, devices_name,   processed_coupon, "
    "processed_valid_to\n"
    "from processed, devices\n"
    "where (processed_campaigns_id = :id) and (devices_id\n"
    " = processed_devices_id)";
constexpr std::string_view kRejectedQuery =
    "select rejected_id, devices_mac, devices_name,   rejected_attempt\n"
    ", devices_last_time \n"
    "from rejected, devices\n"
    "where (rejected_campaigns_id = :id) and (devices_id\n"
    " = rejected_devices_id)";
constexpr std::string_view kIgnoredQuery =
    "select ignored_id, devices_mac, devices_name,  ignored_attempt\n"
    ", devices_last_time \n"
    "from ignored, devices\n"
    "where (ignored_campaigns_id = :id) and (devices_id\n"
    " = ignored_devices_id)";
constexpr std::string_view kTemporaryBlackListQuery =
    "select work_black_list_id, devices_mac, devices_name, work_black_list_date_time \n"
    "from work_black_list, devices\n"
    "where (work_black_list_campaigns_id = :id) and (devices_id\n"
    " = work_black_list_devices_id) order by devices_mac;";
constexpr std::string_view kCampaignLogQuery =
    "select devices_mac, devices_name, history_date_time, history_result \n"
    "from history, devices\n"
    "where (history_campaigns_id = :id) and (devices_id\n"
    " = history_devices_id)";

constexpr std::array<std::string_view, 4> kDeleteStatements{
    "delete from processed where processed_id = :id;",
    "delete from rejected where rejected_id = :id;", "delete from ignored where ignored_id = :id;",
    "delete from work_black_list where work_black_list_id = :id;"};

std::vector<RetriedDevice> RetriedDevices(Transaction& transaction, std::string_view query,
                                          std::string_view table, std::int32_t campaignId,
                                          std::span<const std::string_view> sortNames,
                                          Ordering ordering) {
  Statement statement(transaction, OrderedQuery(query, sortNames, ordering));
  statement.Set("id", campaignId);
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
  statement.Set("id", campaignId);
  return detail::ReadAll(statement, [](const Row& row) {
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
  statement.Set("id", campaignId);
  return detail::ReadAll(statement, [](const Row& row) {
    return TemporarilyBlackListedDevice{
        row.Get<std::int32_t>("WORK_BLACK_LIST_ID"), row.Get<std::string>("DEVICES_MAC"),
        row.Get<std::string>("DEVICES_NAME"), row.Get<Timestamp>("WORK_BLACK_LIST_DATE_TIME")};
  });
}

std::vector<CampaignLogEntry> CampaignLog(Transaction& transaction, std::int32_t campaignId,
                                          Ordering ordering) {
  Statement statement(transaction,
                      OrderedQuery(kCampaignLogQuery, kCampaignLogSortNames, ordering));
  statement.Set("id", campaignId);
  return detail::ReadAll(statement, [](const Row& row) {
    return CampaignLogEntry{
        row.Get<std::string>("DEVICES_MAC"), row.Get<std::string>("DEVICES_NAME"),
        row.Get<Timestamp>("HISTORY_DATE_TIME"), row.Get<std::int16_t>("HISTORY_RESULT")};
  });
}

void DeleteReportRow(Transaction& transaction, DeviceReport report, std::int32_t id) {
  Statement(transaction, kDeleteStatements[static_cast<std::size_t>(report)])
      .Set("id", id)
      .Execute();
}

}  // namespace olvenar::db
