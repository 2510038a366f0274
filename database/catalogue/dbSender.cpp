/*
 * Wraps the calls the sender and the content preparation make on their transaction. These are one
 * read of the SETTINGS row and stored procedures that lock and unlock campaigns for a radio, check
 * and record devices, and generate coupons. Each procedure call binds named parameters and reads
 * outputs by name from the row that Execute returns. LockCampaign hands back a lock id that
 * UnlockCampaign later takes, while the UnlockAll calls take only the radio's address.
 */
#include "dbSender.h"

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

constexpr std::string_view quGetSettings =
    "select SETTINGS_MAX_CONN, SETTINGS_SLEEP, SETTINGS_DISC_TIMEOUT, SETTINGS_CONNECT_TIMEOUT, "
    "SETTINGS_DELAY, SETTINGS_NAME, SETTINGS_MAX_PER_DONGLE, SETTINGS_PIN from SETTINGS;";
constexpr std::string_view spLockCampaign = "execute procedure LOCK_CAMPAIGN(:PREV_ID, :MAC)";
constexpr std::string_view spUnlockCampaign = "execute procedure UNLOCK_CAMPAIGN(:ID)";
constexpr std::string_view spUnlockAllCampaigns = "execute procedure UNLOCK_ALL_CAMPAIGN(:MAC)";
constexpr std::string_view spUnlockAllDevices = "execute procedure UNLOCK_ALL_DEVICES(:MAC)";
constexpr std::string_view spCheckDevice =
    "execute procedure CHECK_DEVICE(:MAC, :NAME, :COD, :MODEL, :MANUFACTURER, :CAMPAIGN_ID, "
    ":DONGLE_MAC)";
constexpr std::string_view spSetDevice =
    "execute procedure SET_DEVICE(:MAC, :CAMPAIGN_ID, :RESULT, :DONGLE)";
constexpr std::string_view spGenCoupon = "execute procedure GEN_COUPON_CODE(:MAC)";

}  // namespace

SenderSettings GetSenderSettings(Transaction& transaction) {
  Statement statement(transaction, quGetSettings);
  // ReadSettingsRow throws DatabaseError when SETTINGS has no row; otherwise only the first row is
  // read.
  return detail::ReadSettingsRow(statement, [](const Row& row) {
    return SenderSettings{row.Get<std::int32_t>("SETTINGS_MAX_CONN"),
                          row.Get<std::int32_t>("SETTINGS_SLEEP"),
                          row.Get<std::int32_t>("SETTINGS_DISC_TIMEOUT"),
                          row.Get<std::int32_t>("SETTINGS_CONNECT_TIMEOUT"),
                          row.Get<std::int32_t>("SETTINGS_DELAY"),
                          row.Get<std::string>("SETTINGS_NAME"),
                          row.Get<std::int32_t>("SETTINGS_MAX_PER_DONGLE"),
                          row.Get<std::string>("SETTINGS_PIN")};
  });
}

CampaignLock LockCampaign(Transaction& transaction, std::int32_t previousCampaignId,
                          std::string_view radioMac) {
  Row output = Statement(transaction, spLockCampaign)
                   .Set("PREV_ID", previousCampaignId)
                   .Set("MAC", radioMac)
                   .Execute();
  // Both nulls become 0 through value_or, so a missing lock id also comes back as 0.
  return CampaignLock{output.Optional<std::int32_t>("ID").value_or(0),
                      output.Optional<std::int32_t>("CAMP_ID").value_or(0)};
}

void UnlockCampaign(Transaction& transaction, std::int32_t lockId) {
  Statement(transaction, spUnlockCampaign).Set("ID", lockId).Execute();
}

void UnlockAllCampaigns(Transaction& transaction, std::string_view radioMac) {
  Statement(transaction, spUnlockAllCampaigns).Set("MAC", radioMac).Execute();
}

void UnlockAllDevices(Transaction& transaction, std::string_view radioMac) {
  Statement(transaction, spUnlockAllDevices).Set("MAC", radioMac).Execute();
}

// Every field of the sighting is bound by name. STATUS is read as optional, so a null answer
// reaches the caller as nullopt rather than as dsBusy's 0.
std::optional<std::int16_t> CheckDevice(Transaction& transaction, const DeviceSighting& device) {
  return Statement(transaction, spCheckDevice)
      .Set("MAC", device.Mac)
      .Set("NAME", device.Name)
      .Set("COD", device.ClassOfDevice)
      .Set("MODEL", device.Model)
      .Set("MANUFACTURER", device.Manufacturer)
      .Set("CAMPAIGN_ID", device.CampaignId)
      .Set("DONGLE_MAC", device.DongleMac)
      .Execute()
      .Optional<std::int16_t>("STATUS");
}

// The dongle address is bound under the parameter name DONGLE, not DONGLE_MAC as CHECK_DEVICE
// uses.
void SetDevice(Transaction& transaction, std::string_view mac, std::int32_t campaignId,
               std::int16_t result, std::string_view dongleMac) {
  Statement(transaction, spSetDevice)
      .Set("MAC", mac)
      .Set("CAMPAIGN_ID", campaignId)
      .Set("RESULT", result)
      .Set("DONGLE", dongleMac)
      .Execute();
}

CouponCode GenCouponCode(Transaction& transaction, std::string_view mac) {
  const Row output = Statement(transaction, spGenCoupon).Set("MAC", mac).Execute();
  // The procedure gives the coupon as a signed 32-bit value, and the cast keeps its bits, so -1
  // becomes 0xFFFFFFFF and is shown as FFFFFFFF.
  return static_cast<CouponCode>(output.Get<std::int32_t>("COUPON"));
}

}  // namespace olvenar::db
