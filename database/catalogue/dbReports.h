// The per-campaign device reports: accepted, rejected, ignored, temporary black list, log.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbCouponCode.h"
#include "dbOrdering.h"
#include "dbTransaction.h"
#include "dbValue.h"

namespace olvenar::db {

struct AcceptedDevice {
  std::int32_t ProcessedId = 0;
  Timestamp DateTime;
  std::string Mac;
  std::string Name;
  std::optional<CouponCode> Coupon;
  std::optional<std::int32_t> ValidHours;
};

// A row of the rejected or the ignored devices.
struct RetriedDevice {
  std::int32_t Id = 0;
  std::string Mac;
  std::string Name;
  std::int16_t Attempts = 0;
  Timestamp LastSeen;
};

struct TemporarilyBlackListedDevice {
  std::int32_t Id = 0;
  std::string Mac;
  std::string Name;
  Timestamp DateTime;
};

struct CampaignLogEntry {
  std::string Mac;
  std::string Name;
  Timestamp DateTime;
  std::int16_t Result = 0;
};

// Sort names by column tag.
inline constexpr std::array<std::string_view, 5> kAcceptedSortNames{
    "DEVICES_MAC", "DEVICES_NAME", "PROCESSED_DATE_TIME", "PROCESSED_COUPON", "PROCESSED_VALID_TO"};
inline constexpr std::array<std::string_view, 4> kRejectedSortNames{
    "DEVICES_MAC", "DEVICES_NAME", "DEVICES_LAST_TIME", "REJECTED_ATTEMPT"};
inline constexpr std::array<std::string_view, 4> kIgnoredSortNames{
    "DEVICES_MAC", "DEVICES_NAME", "DEVICES_LAST_TIME", "IGNORED_ATTEMPT"};
inline constexpr std::array<std::string_view, 4> kCampaignLogSortNames{
    "DEVICES_MAC", "DEVICES_NAME", "HISTORY_DATE_TIME", "HISTORY_RESULT"};

std::vector<AcceptedDevice> AcceptedDevices(Transaction& transaction, std::int32_t campaignId,
                                            Ordering ordering);
std::vector<RetriedDevice> RejectedDevices(Transaction& transaction, std::int32_t campaignId,
                                           Ordering ordering);
std::vector<RetriedDevice> IgnoredDevices(Transaction& transaction, std::int32_t campaignId,
                                          Ordering ordering);
// Always ordered by the device address.
std::vector<TemporarilyBlackListedDevice> TemporaryBlackList(Transaction& transaction,
                                                             std::int32_t campaignId);
std::vector<CampaignLogEntry> CampaignLog(Transaction& transaction, std::int32_t campaignId,
                                          Ordering ordering);

// The reports whose rows can be deleted, each from its own table by the row's id.
enum class DeviceReport { Accepted, Rejected, Ignored, TemporaryBlackList };
void DeleteReportRow(Transaction& transaction, DeviceReport report, std::int32_t id);

}  // namespace olvenar::db
