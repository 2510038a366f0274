// Classes of device: TqmbBluetoothDevice::GetDeviceType and the texts of its values.
#include <array>
#include <map>

#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

namespace {

// One major device class: the type each listed minor maps to, and the type for every minor not
// listed.
struct MajorClass {
  // Returned when the minor field matches no key in minors.
  std::uint8_t generic;                         // the value of any other minor
  std::map<std::uint8_t, std::uint8_t> minors;  // exact minor -> value
};

// Keys are the 5-bit major field and values are indices into kTypeTexts. A major with an empty
// minors map, such as 0 or 3, always yields its generic value.
const std::map<std::uint8_t, MajorClass>& majorClasses() {
  // A function-local static is built once, on first call, and its initialisation is thread-safe
  // under the language rules.
  static const std::map<std::uint8_t, MajorClass> classes = {
      {0, {0, {}}},
      {1, {1, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}}}},
      {2, {8, {{1, 9}, {2, 10}, {3, 11}, {4, 12}, {5, 13}}}},
      {3, {58, {}}},
      {4,
       {14,
        {{1, 15},
         {2, 16},
         {3, 17},
         {4, 18},
         {5, 19},
         {6, 20},
         {7, 21},
         {8, 22},
         {9, 23},
         {10, 24},
         {11, 25},
         {12, 26},
         {13, 27},
         {14, 28},
         {15, 29},
         {16, 30},
         {18, 31}}}},
      {5, {32, {{1, 33}, {2, 34}, {3, 35}, {4, 36}, {5, 37}, {6, 38}, {16, 39}, {32, 40}}}},
      {6, {45, {{4, 41}, {8, 42}, {16, 43}, {32, 44}}}},
      {7, {51, {{1, 46}, {2, 47}, {3, 48}, {4, 49}, {5, 50}}}},
      {8, {57, {{1, 52}, {2, 53}, {3, 54}, {4, 55}, {5, 56}}}},
  };
  return classes;
}

// This is the index of "Unknown", the last of kTypeTexts' 60 entries. It is returned for a major
// missing from the map and shown for an out-of-range type.
constexpr std::uint8_t kUnknownType = 59;

// The entries are indexed by the values in majorClasses, so their order must stay in step with
// those numbers; an inserted text would shift every later index.
constexpr std::array<const char*, 60> kTypeTexts = {"Miscellaneous",
                                                    "Computer",
                                                    "Desktop",
                                                    "Server",
                                                    "Laptop",
                                                    "Handheld",
                                                    "Palm",
                                                    "Wearable",
                                                    "Phone",
                                                    "Mobile Phone",
                                                    "Cordless phone",
                                                    "Smart phone",
                                                    "Wired modem",
                                                    "ISDN",
                                                    "Audio",
                                                    "Headset",
                                                    "Handsfree",
                                                    "Headset/Handsfree",
                                                    "Microphone",
                                                    "Loudspeaker",
                                                    "Headphones",
                                                    "Portable audio",
                                                    "Car audio",
                                                    "Set top box",
                                                    "HiFi audio",
                                                    "VCR",
                                                    "Video camera",
                                                    "Camcoder",
                                                    "Video monitor",
                                                    "Display loudspeakers",
                                                    "Display conferencing",
                                                    "Gaming toy",
                                                    "Peripheral",
                                                    "Joystick",
                                                    "Gamepad",
                                                    "Remote control",
                                                    "Sensing",
                                                    "Digitizer tablet",
                                                    "Card reader",
                                                    "Keyboard",
                                                    "Pointer",
                                                    "Display",
                                                    "Camera",
                                                    "Scanner",
                                                    "Printer",
                                                    "Imaging",
                                                    "Wrist watch",
                                                    "Pager",
                                                    "Jacket",
                                                    "Helmet",
                                                    "Glasses",
                                                    "Wearable other",
                                                    "Robot",
                                                    "Vehicle",
                                                    "Doll action figure",
                                                    "Controller",
                                                    "Game",
                                                    "Toy",
                                                    "LAN",
                                                    "Unknown"};

}  // namespace

// Example: 0x010104 gives major (0x010104 >> 8) & 0x1F = 1 and minor (0x010104 >> 2) & 0x3F = 1,
// which map to 2, "Desktop". With minor 9 instead, major 1's generic value 1, "Computer", is
// returned.
std::uint8_t TqmbBluetoothDevice::GetDeviceType(std::uint32_t classOfDevice) {
  // Bits 8 to 12 form the major; bits 13 and up and bits 0 to 1 play no part.
  const auto major = static_cast<std::uint8_t>((classOfDevice >> 8) & 0x1F);
  // Bits 2 to 7 form the minor, so 0 to 63 can occur, though each map lists only some of them.
  const auto minor = static_cast<std::uint8_t>((classOfDevice >> 2) & 0x3F);
  const auto& classes = majorClasses();
  const auto found = classes.find(major);
  // Majors 9 to 31 are absent from the map.
  if (found == classes.end()) return kUnknownType;
  const auto exact = found->second.minors.find(minor);
  // Example: major 4 with minor 17, which its map skips, falls back to 14, "Audio".
  return exact == found->second.minors.end() ? found->second.generic : exact->second;
}

// Any value of 60 or more reads as "Unknown" instead of indexing past the table.
std::string TqmbBluetoothDevice::DeviceTypeText(std::uint8_t deviceType) {
  return deviceType < kTypeTexts.size() ? kTypeTexts[deviceType] : kTypeTexts[kUnknownType];
}

}  // namespace qmb
