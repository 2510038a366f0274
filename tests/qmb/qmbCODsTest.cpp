/*
 * Checks the mapping from a class-of-device value to a device type number and its text, using
 * cases built from major and minor fields by classOf.
 */
#include <gtest/gtest.h>

#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Minor goes at bit 2, major at bit 8 and services at bit 13; classOf(2, 3) is 0x200 | 0xC =
// 0x20C.
std::uint32_t classOf(std::uint32_t major, std::uint32_t minor, std::uint32_t services = 0) {
  return services << 13 | major << 8 | minor << 2;
}

TEST(GetDeviceType, ClassifiesByExactMinorWithinEachMajorClass) {
  // 0x5A020C equals classOf(2, 3, 0x2D0), since 0x2D0 << 13 is 0x5A0000, so it is the same smart
  // phone with service bits set.
  const struct {
    std::uint32_t classOfDevice;
    std::uint8_t type;
    const char* text;
  } cases[] = {
      {classOf(0, 5), 0, "Miscellaneous"},
      {classOf(1, 3), 4, "Laptop"},
      {classOf(1, 9), 1, "Computer"},
      {classOf(2, 3), 11, "Smart phone"},
      {classOf(2, 3, 0x2D0), 11, "Smart phone"},  // service-class bits do not matter
      {0x5A020C, 11, "Smart phone"},
      {classOf(2, 0), 8, "Phone"},
      {classOf(3, 7), 58, "LAN"},
      {classOf(4, 1), 15, "Headset"},
      {classOf(4, 18), 31, "Gaming toy"},
      {classOf(4, 17), 14, "Audio"},
      {classOf(5, 16), 39, "Keyboard"},
      {classOf(5, 32), 40, "Pointer"},
      {classOf(5, 48), 32, "Peripheral"},  // keyboard and pointer at once
      {classOf(6, 4), 41, "Display"},
      {classOf(6, 12), 45, "Imaging"},  // display and camera at once
      {classOf(7, 1), 46, "Wrist watch"},
      {classOf(7, 6), 51, "Wearable other"},
      {classOf(8, 5), 56, "Game"},
      {classOf(8, 6), 57, "Toy"},
      {classOf(9, 1), 59, "Unknown"},
      {classOf(31, 0), 59, "Unknown"},
  };
  for (const auto& c : cases) {
    const std::uint8_t type = TqmbBluetoothDevice::GetDeviceType(c.classOfDevice);
    EXPECT_EQ(type, c.type) << std::hex << c.classOfDevice;
    // Each returned type number must also map to the expected text, so both lookups are checked
    // together.
    EXPECT_EQ(TqmbBluetoothDevice::DeviceTypeText(type), c.text);
  }
}

}  // namespace
}  // namespace olvenar::testing
