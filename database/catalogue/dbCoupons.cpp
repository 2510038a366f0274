/*
 * Looks up a coupon by its number and then marks it used, through two fixed statements run on the
 * caller's transaction. CheckCoupon joins the processed row carrying the number to its campaign
 * and its device. The caller then passes that row's PROCESSED_ID to UseCoupon, which sets the
 * validity to 0, the value CouponRecord reads as already used.
 */
#include "dbCoupons.h"

#include <string_view>

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

constexpr std::string_view quCheck =
    "select PROCESSED_ID, CAMPAIGNS_NAME, PROCESSED_DATE_TIME, DEVICES_MAC, DEVICES_NAME, "
    "PROCESSED_VALID_TO from PROCESSED, CAMPAIGNS, DEVICES\n"
    "where (CAMPAIGNS_ID = PROCESSED_CAMPAIGNS_ID) and (DEVICES_ID = PROCESSED_DEVICES_ID) and "
    "(PROCESSED_COUPON = :COUPON);";
constexpr std::string_view quUse =
    "update PROCESSED set PROCESSED_VALID_TO = 0 where "
    "PROCESSED_ID = :ID;";

}  // namespace

std::optional<CouponRecord> CheckCoupon(Transaction& transaction, CouponCode coupon) {
  Statement statement(transaction, quCheck);
  // The column holds the coupon's 32 bits as a signed integer.
  statement.Set("COUPON", static_cast<std::int32_t>(coupon));
  // Only the first matching row is converted, so any other processed rows with the same number are
  // not seen; no match gives nullopt.
  return detail::ReadFirst(statement, [](const Row& row) {
    return CouponRecord{row.Get<std::int32_t>("PROCESSED_ID"),
                        row.Get<std::string>("CAMPAIGNS_NAME"),
                        row.Get<Timestamp>("PROCESSED_DATE_TIME"),
                        row.Get<std::string>("DEVICES_MAC"),
                        row.Get<std::string>("DEVICES_NAME"),
                        row.Optional<std::int32_t>("PROCESSED_VALID_TO")};
  });
}

void UseCoupon(Transaction& transaction, std::int32_t processedId) {
  Statement(transaction, quUse).Set("ID", processedId).Execute();
}

}  // namespace olvenar::db
