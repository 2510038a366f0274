/*
 * Tests coupon lookup and use on the ReportTest fixture, which provides a campaign, a coupon
 * number and accepted devices. CheckCoupon finds a coupon by its number, and UseCoupon spends it.
 * Coupon numbers are unsigned 32-bit values kept in a signed column, so all 32 bits must survive.
 */
#include <gtest/gtest.h>

#include "ReportFixture.h"
#include "dbCoupons.h"
#include "dbReports.h"
#include "dbStatement.h"

namespace olvenar::testing {

using namespace db;

namespace {

// After UseCoupon, the same coupon still reads back but with ValidHours 0; the next number finds
// nothing.
TEST_F(ReportTest, ACouponIsFoundByItsNumberAndUsedOnce) {
  const std::optional<CouponRecord> found = CheckCoupon(transaction, coupon);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->CampaignName, "Reports");
  EXPECT_EQ(found->Mac, Phone(1));
  EXPECT_EQ(found->DeviceName, "Coupon phone");
  EXPECT_EQ(found->ValidHours, kValidHours);
  EXPECT_EQ(found->ProcessedId, AcceptedDevices(transaction, campaign, {})[0].ProcessedId);

  UseCoupon(transaction, found->ProcessedId);
  EXPECT_EQ(CheckCoupon(transaction, coupon)->ValidHours, 0);
  EXPECT_EQ(CheckCoupon(transaction, coupon + 1), std::nullopt);
}

// The column is set to -1 through SQL; as an unsigned number it must read 0xFFFFFFFF, both in the
// lookup and in the sorted device list.
TEST_F(ReportTest, CouponsWithTheHighBitSetKeepAllTheirBits) {
  const std::int32_t processedId = AcceptedDevices(transaction, campaign, {})[1].ProcessedId;
  Statement(transaction, "update PROCESSED set PROCESSED_COUPON = -1 where PROCESSED_ID = :id")
      .Set("id", processedId)
      .Execute();
  ASSERT_TRUE(CheckCoupon(transaction, 0xFFFFFFFFu));
  EXPECT_EQ(CheckCoupon(transaction, 0xFFFFFFFFu)->ProcessedId, processedId);
  EXPECT_EQ(AcceptedDevices(transaction, campaign, {SortMode::Ascending, 0})[1].Coupon,
            0xFFFFFFFFu);
}

}  // namespace
}  // namespace olvenar::testing
