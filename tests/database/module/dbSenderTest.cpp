/*
 * Exercises the calls the sender makes against a fresh campaign database: settings, campaign locks
 * taken in turn, every status CheckDevice answers, freeing busy phones, coupons and stored names.
 * A phone CheckDevice accepts stays busy for other radios until SetDevice records a result or
 * UnlockAllDevices frees its radio, which also drops that radio's pending coupons. StoredName and
 * PhonesWithPendingCoupons read the tables directly to see what the calls wrote.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignFixture.h"
#include "dbDeviceLists.h"
#include "dbError.h"
#include "dbReports.h"
#include "dbSettings.h"
#include "dbStatement.h"

namespace olvenar::testing {

using namespace db;

namespace {

class SenderTest : public CampaignDatabaseTest {
 protected:
  // Reads the DEVICES row for the address; value() throws std::bad_optional_access when no row
  // matches.
  std::string StoredName(const std::string& mac) {
    Statement statement(transaction, "select DEVICES_NAME from DEVICES where DEVICES_MAC = :mac");
    statement.Set("mac", mac);
    return statement.Open().Next().value().Get<std::string>("DEVICES_NAME");
  }

  // The phones that have a coupon drawn for a push not booked yet.
  std::vector<std::string> PhonesWithPendingCoupons() {
    // "order by 1" sorts by address, so the result can be compared with a fixed vector.
    Statement statement(transaction,
                        "select DEVICES_MAC from PENDING_COUPONS join DEVICES "
                        "on DEVICES_ID = PENDING_COUPONS_DEVICES_ID order by 1");
    std::vector<std::string> phones;
    Cursor cursor = statement.Open();
    while (const std::optional<Row> row = cursor.Next())
      phones.push_back(row->Get<std::string>("DEVICES_MAC"));
    return phones;
  }
};

TEST_F(SenderTest, TheSettingsOfANewDatabase) {
  const SenderSettings settings = GetSenderSettings(transaction);
  EXPECT_EQ(settings.MaxConnections, 7);
  EXPECT_EQ(settings.SleepInterval, 5);
  EXPECT_EQ(settings.DiscoverTimeout, 15);
  EXPECT_EQ(settings.Timeout, 30);
  EXPECT_EQ(settings.SendDelay, 5);
  EXPECT_EQ(settings.Name, "Olvenar");
  EXPECT_EQ(settings.MaxPerDongle, 20);
  EXPECT_EQ(settings.Pin, "7319");
}

TEST_F(SenderTest, LockCampaignTakesTheDueCampaignsInTurn) {
  // With no campaign at all, and then with only a disabled one, LockCampaign gives CampaignId 0.
  EXPECT_EQ(LockCampaign(transaction, 0, kRadio).CampaignId, 0);

  CampaignRecord disabled = FileCampaign("Disabled");
  disabled.Enabled = 0;
  AddCampaign(transaction, disabled);
  EXPECT_EQ(LockCampaign(transaction, 0, kRadio).CampaignId, 0);

  const std::int32_t first = AddFileCampaign("First");
  const std::int32_t second = AddFileCampaign("Second");
  const CampaignLock lock = LockCampaign(transaction, 0, kRadio);
  EXPECT_EQ(lock.CampaignId, first);
  EXPECT_GT(lock.Id, 0);
  // Passing the campaign locked last gets the next due one, and after the last it wraps round to
  // the first.
  EXPECT_EQ(LockCampaign(transaction, first, kRadio).CampaignId, second);
  EXPECT_EQ(LockCampaign(transaction, second, kRadio).CampaignId, first);
}

TEST_F(SenderTest, ReleasingLocksThatDoNotExistSucceeds) {
  const std::int32_t id = AddFileCampaign("Locked");
  const CampaignLock lock = LockCampaign(transaction, 0, kRadio);
  // Unlocking id 0, unlocking the same lock twice and unlocking an empty radio all return without
  // an error.
  EXPECT_NO_THROW(UnlockCampaign(transaction, 0));
  EXPECT_NO_THROW(UnlockCampaign(transaction, lock.Id));
  EXPECT_NO_THROW(UnlockCampaign(transaction, lock.Id));
  EXPECT_NO_THROW(UnlockAllDevices(transaction, ""));

  LockCampaign(transaction, 0, kRadio);
  LockCampaign(transaction, 0, kRadio);
  // Once the radio's locks are released, the campaign can be deleted.
  UnlockAllCampaigns(transaction, kRadio);
  EXPECT_NO_THROW(DeleteCampaign(transaction, id));
}

TEST_F(SenderTest, CheckDeviceAnswersEveryStatus) {
  const std::int32_t campaign = AddFileCampaign("Statuses");
  auto check = [&](const std::string& mac, const char* radio = kRadio) {
    return CheckDevice(transaction, Sighting(mac, campaign, radio));
  };

  EXPECT_EQ(check(Phone(1)), dsAccepted);
  // While kRadio holds Phone(1), another radio finds it busy; after SetDevice records the push, it
  // is already served.
  EXPECT_EQ(check(Phone(1), kOtherRadio), dsBusy);
  SetDevice(transaction, Phone(1), campaign, 0, kRadio);
  EXPECT_EQ(check(Phone(1), kOtherRadio), dsAlreadyServed);

  AddListEntry(transaction, DeviceList::Black, Phone(2), "Listed", 1);
  EXPECT_EQ(check(Phone(2)), dsBlackListed);

  Serve(Phone(3), campaign, 2);  // one rejection is the retry count of a new database
  // The rejected attempt reaches the retry count of one that a new database has, so the phone is
  // temporarily black-listed.
  EXPECT_EQ(check(Phone(3)), dsTemporarilyBlackListed);

  EditableSettings settings = GetSettings(transaction);
  settings.UseWhiteList = true;
  SetSettings(transaction, settings);
  // With the white list on, a phone that is not on it is refused.
  EXPECT_EQ(check(Phone(4)), dsNotWhiteListed);
}

TEST_F(SenderTest, ABusyPhoneIsFreedBySetDeviceOrByUnlockingItsRadio) {
  const std::int32_t campaign = AddFileCampaign("Busy");
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign)), dsAccepted);
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(2), campaign)), dsAccepted);
  EXPECT_EQ(CheckDevice(transaction, Sighting(Phone(2), campaign, kOtherRadio)), dsBusy);

  UnlockAllDevices(transaction, kRadio);
  // Unlocking kRadio freed Phone(2), which it had accepted, so the other radio may take it.
  EXPECT_EQ(CheckDevice(transaction, Sighting(Phone(2), campaign, kOtherRadio)), dsAccepted);
  // A result of 1 also frees Phone(1), and unlike result 0 it is not answered as already served.
  SetDevice(transaction, Phone(1), campaign, 1, kRadio);
  EXPECT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign, kOtherRadio)), dsAccepted);
}

TEST_F(SenderTest, UnlockingARadioDropsTheCouponsDrawnForItsPhones) {
  CampaignRecord promotion = FileCampaign("Coupons");
  promotion.Type = 2;
  promotion.UseCoupon = 1;
  const std::int32_t campaign = AddCampaign(transaction, promotion);
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign)), dsAccepted);
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(2), campaign, kOtherRadio)), dsAccepted);
  GenCouponCode(transaction, Phone(1));
  GenCouponCode(transaction, Phone(2));

  UnlockAllDevices(transaction, kRadio);
  // Only the coupon drawn for kRadio's phone is dropped.
  EXPECT_EQ(PhonesWithPendingCoupons(), std::vector<std::string>{Phone(2)})
      << "the other radio's push keeps its coupon";
}

TEST_F(SenderTest, NamesInAnyScriptAreStoredUnchanged) {
  const std::int32_t campaign = AddFileCampaign("Names");
  const std::vector<std::string> names = {"Иван Петров", "小米手机", "📱 Phone 🎉", "<Unknown>"};
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Phones 0 to 3 get one name each, and each must read back byte for byte.
    const std::string mac = Phone(static_cast<int>(i));
    ASSERT_EQ(CheckDevice(transaction, Sighting(mac, campaign, kRadio, names[i])), dsAccepted);
    EXPECT_EQ(StoredName(mac), names[i]);
  }
}

TEST_F(SenderTest, A248CharacterNameIsAcceptedAndItsFirst80CharactersKept) {
  const std::int32_t campaign = AddFileCampaign("Long names");
  std::string cyrillic;
  for (int i = 0; i < 248; ++i)
    cyrillic += i < 80 ? "я" : "ж";
  const std::string latin = std::string(80, 'a') + std::string(168, 'b');
  for (const std::string& name : {latin, cyrillic}) {
    // Phone(248) and Phone(496) keep the two names on separate devices.
    const std::string mac = Phone(static_cast<int>(name.size()));
    ASSERT_EQ(CheckDevice(transaction, Sighting(mac, campaign, kRadio, name)), dsAccepted);
    // The kept prefix is size × 80 / 248 bytes: 248 → 80 bytes for the Latin name and 496 → 160
    // bytes, 80 two-byte letters, for the Cyrillic one, so both keep their first 80 characters.
    EXPECT_EQ(StoredName(mac), name.substr(0, name.size() * 80 / 248));
  }
}

TEST_F(SenderTest, ACouponGoesToTheProcessedRowWithTheCampaignsValidity) {
  CampaignRecord promotion = FileCampaign("Coupons");
  promotion.Type = 2;
  promotion.UseCoupon = 1;
  // ValidIn is text; "3" comes back as ValidHours 3 on the row that got the coupon.
  promotion.ValidIn = "3";
  const std::int32_t campaign = AddCampaign(transaction, promotion);

  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign)), dsAccepted);
  const CouponCode coupon = GenCouponCode(transaction, Phone(1));
  SetDevice(transaction, Phone(1), campaign, 0, kRadio);
  // Phone(2), served without a drawn coupon, gets neither a coupon nor a validity.
  Serve(Phone(2), campaign, 0);

  const std::vector<AcceptedDevice> accepted =
      AcceptedDevices(transaction, campaign, {SortMode::Ascending, 0});
  ASSERT_EQ(accepted.size(), 2u);
  EXPECT_EQ(accepted[0].Mac, Phone(1));
  EXPECT_EQ(accepted[0].Coupon, coupon);
  EXPECT_EQ(accepted[0].ValidHours, 3);
  EXPECT_EQ(accepted[1].Coupon, std::nullopt);
  EXPECT_EQ(accepted[1].ValidHours, std::nullopt);
}

TEST_F(SenderTest, CallsForAnUnknownPhoneOrCampaignFail) {
  // 4711 is no campaign of this database, and Phone(1) was never sighted, so no coupon can be
  // drawn for it.
  EXPECT_THROW(CheckDevice(transaction, Sighting(Phone(1), 4711)), DatabaseError);
  EXPECT_THROW(GenCouponCode(transaction, Phone(1)), DatabaseError);
}

}  // namespace
}  // namespace olvenar::testing
