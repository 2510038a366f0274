// The coupon number, on its own so that the coupon and report calls need not pull in the
// sender's.
#pragma once

#include <cstdint>

namespace olvenar::db {

// The 32-bit coupon number, shown as 8 upper-case hexadecimal digits.
using CouponCode = std::uint32_t;

}  // namespace olvenar::db
