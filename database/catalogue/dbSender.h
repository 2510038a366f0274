// The calls of the sender controller and the content preparation, on the main transaction.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbCouponCode.h"
#include "dbTransaction.h"

namespace olvenar::db {

// The main window's part of the SETTINGS row, loaded into every sender.
struct SenderSettings {
  std::int32_t MaxConnections = 0;
  std::int32_t SleepInterval = 0;
  std::int32_t DiscoverTimeout = 0;
  std::int32_t Timeout = 0;
  std::int32_t SendDelay = 0;
  std::string Name;
  std::int32_t MaxPerDongle = 0;
  std::string Pin;
};

struct CampaignLock {
  std::int32_t Id = 0;          // handed back to UnlockCampaign
  std::int32_t CampaignId = 0;  // 0 when no campaign is due (a null answer too)
};

// A phone as CHECK_DEVICE hears of it.
struct DeviceSighting {
  std::string Mac;
  std::string Name;  // up to 248 characters; the database keeps the first 80
  std::uint32_t ClassOfDevice = 0;
  std::string Model;
  std::string Manufacturer;
  std::int32_t CampaignId = 0;
  std::string DongleMac;
};

// CHECK_DEVICE's answers; only 5 lets the phone receive the campaign.
enum DeviceStatus : std::int16_t {
  dsBusy = 0,
  dsBlackListed = 1,
  dsNotWhiteListed = 2,
  dsTemporarilyBlackListed = 3,
  dsAlreadyServed = 4,
  dsAccepted = 5,
};

// quGetSettings of the main window; a SETTINGS table without a row raises DatabaseError.
SenderSettings GetSenderSettings(Transaction& transaction);
// LOCK_CAMPAIGN.
CampaignLock LockCampaign(Transaction& transaction, std::int32_t previousCampaignId,
                          std::string_view radioMac);
// UNLOCK_CAMPAIGN.
void UnlockCampaign(Transaction& transaction, std::int32_t lockId);
// UNLOCK_ALL_CAMPAIGN.
void UnlockAllCampaigns(Transaction& transaction, std::string_view radioMac);
// UNLOCK_ALL_DEVICES.
void UnlockAllDevices(Transaction& transaction, std::string_view radioMac);
// CHECK_DEVICE: STATUS as the procedure gives it (nullopt for a null), so values outside the
// known ones reach the caller unchanged.
std::optional<std::int16_t> CheckDevice(Transaction& transaction, const DeviceSighting& device);
// SET_DEVICE with RESULT 0 success, 1 ignored, 2 rejected.
void SetDevice(Transaction& transaction, std::string_view mac, std::int32_t campaignId,
               std::int16_t result, std::string_view dongleMac);
// GEN_COUPON_CODE.
CouponCode GenCouponCode(Transaction& transaction, std::string_view mac);

}  // namespace olvenar::db
