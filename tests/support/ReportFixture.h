// One campaign with a phone for each outcome, for the report, statistics and coupon tests.
#pragma once

#include "CampaignFixture.h"

namespace olvenar::testing {

using namespace db;

class ReportTest : public CampaignDatabaseTest {
 protected:
  static constexpr std::int16_t kValidHours = 3;

  void SetUp() override {
    CampaignRecord promotion = FileCampaign("Reports");
    promotion.Type = 2;
    promotion.UseCoupon = 1;
    promotion.ValidIn = std::to_string(kValidHours);
    campaign = AddCampaign(transaction, promotion);

    ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign, kRadio, "Coupon phone")),
              dsAccepted);
    coupon = GenCouponCode(transaction, Phone(1));
    SetDevice(transaction, Phone(1), campaign, 0, kRadio);
    Serve(Phone(2), campaign, 1);  // ignored
    Serve(Phone(3), campaign, 2);  // rejected, and so on the temporary black list
    Serve(Phone(4), campaign, 0);  // accepted without coupon
  }

  std::int32_t campaign = 0;
  CouponCode coupon = 0;
};

}  // namespace olvenar::testing
