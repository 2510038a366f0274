// The coupon check: find a coupon by its number and mark it used.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dbCouponCode.h"
#include "dbTransaction.h"
#include "dbValue.h"

namespace olvenar::db {

struct CouponRecord {
  std::int32_t ProcessedId = 0;
  std::string CampaignName;
  Timestamp SentAt;
  std::string Mac;
  std::string DeviceName;
  std::optional<std::int32_t> ValidHours;  // 0 = already used
};

// quCheck: the first processed row carrying the coupon, if any.
std::optional<CouponRecord> CheckCoupon(Transaction& transaction, CouponCode coupon);
// quUse: sets the validity of that row to 0.
void UseCoupon(Transaction& transaction, std::int32_t processedId);

}  // namespace olvenar::db
