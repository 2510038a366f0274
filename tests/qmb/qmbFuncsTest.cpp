/*
 * Checks the text helpers: Bluetooth address validation, parsing and formatting, and UTF-8 cutting
 * by byte count and by UTF-16 units. It also covers replacing unprintable or malformed characters
 * with U+FFFD, GUID text round trips, and the bounds and copy rules of the owned device list.
 */
#include <gtest/gtest.h>

#include "core/qmbFuncs.h"
#include "core/qmbUUIDs.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// A valid address is six hex pairs joined by colons inside parentheses, in either case, with
// nothing before or after.
TEST(AddressText, ValidatesByShapeAndAcceptsEitherCase) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"(00:1A:2B:3C:4D:5E)", true},
      {"(00:1a:2b:3c:4d:5e)", true},
      {"(00:1a:2B:3c:4D:5e)", true},
      {"00:1A:2B:3C:4D:5E", false},
      {"(00-1A-2B-3C-4D-5E)", false},
      {"(00:1A:2B:3C:4D:5G)", false},
      {"(00:1A:2B:3C:4D:5E", false},
      {"(00:1A:2B:3C:4D:5E) ", false},
      {"(0(:1A:2B:3C:4D:5E)", false},  // separators are no digits
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qmbIsValidAddress(c.text), c.valid) << c.text;
}

TEST(AddressText, ParsesMostSignificantPairFirstAndFormatsUpperCase) {
  // The first pair in the text is stored last: "(00:...:5E)" gives an array starting 0x5E and
  // ending 0x00.
  const TqmbBdAddr address = qmbStringToAddress("(00:1a:2B:3C:4D:5E)");
  EXPECT_EQ(address, (TqmbBdAddr{0x5E, 0x4D, 0x3C, 0x2B, 0x1A, 0x00}));
  EXPECT_EQ(qmbAddressToString(address), "(00:1A:2B:3C:4D:5E)");
  EXPECT_TRUE(qmbIsZeroAddress(qmbStringToAddress(QMB_NO_ADDRESS)));
}

TEST(AddressText, DeviceRefusesMalformedAddressAndKeepsItsOwn) {
  TqmbBluetoothDevice device;
  // A refused address raises qmbEInvalidAddress and leaves the earlier one, still in its given
  // lower case.
  EXPECT_EQ(device.Address(), "(00:00:00:00:00:00)");
  device.SetAddress("(aa:bb:cc:dd:ee:ff)");
  try {
    device.SetAddress("(AA-BB-CC-DD-EE-FF)");
    FAIL() << "no exception";
  } catch (const qmbEInvalidAddress& error) {
    EXPECT_STREQ(error.what(), "(AA-BB-CC-DD-EE-FF) is not valid Bluetooth address.");
  }
  EXPECT_EQ(device.Address(), "(aa:bb:cc:dd:ee:ff)");
}

// Cuts end on a character boundary. With 3 bytes, é would be split, giving "Ab". With 7 bytes, Ab
// and é take 4 and the 4-byte emoji would need 8, so the cut stays at 4. By UTF-16 units, Ab and é
// take 3 and the emoji 2, so 5 units include it.
TEST(Utf8Cuts, NeverSplitACharacter) {
  const std::string name = "Ab\xC3\xA9\xF0\x9F\x98\x80z";  // A b é 😀 z: 1+1+2+4+1 bytes
  EXPECT_EQ(qmbCutUtf8(name, 3), "Ab");
  EXPECT_EQ(qmbCutUtf8(name, 4), "Ab\xC3\xA9");
  EXPECT_EQ(qmbCutUtf8(name, 7), "Ab\xC3\xA9");
  EXPECT_EQ(qmbCutUtf8(name, 100), name);
  EXPECT_EQ(qmbCutUtf16Units(name, 4), "Ab\xC3\xA9");  // the emoji needs two units
  EXPECT_EQ(qmbCutUtf16Units(name, 5), "Ab\xC3\xA9\xF0\x9F\x98\x80");
}

// Each control, bidi control or malformed byte becomes one U+FFFD and the text around it is kept,
// so "\x1B[2J" loses only the escape byte.
TEST(PrintableText, ReplacesControlsBidiControlsAndMalformedUtf8) {
  const struct {
    std::string text;
    std::string printable;
  } cases[] = {
      {"Anna's Nokia \xC3\xA9 \xF0\x9F\x93\xB1", "Anna's Nokia \xC3\xA9 \xF0\x9F\x93\xB1"},
      {"a\nb\rc\td\x7F", "a\uFFFDb\uFFFDc\uFFFDd\uFFFD"},
      {"\x1B[2Jred", "\uFFFD[2Jred"},
      {"\xC2\x9B"
       "31m",
       "\uFFFD"
       "31m"},  // C1 control sequence introducer
      {"abc\xE2\x80\xAE"
       "fdp.exe",
       "abc\uFFFD"
       "fdp.exe"},                                     // right-to-left override
      {"\xE2\x81\xA6x\xE2\x81\xA9", "\uFFFDx\uFFFD"},  // isolate and its end
      {"\xFF\xC3", "\uFFFD\uFFFD"},                    // malformed
      {std::string("a\0b", 3), "a\uFFFDb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qmbPrintableText(c.text), c.printable) << c.text;
  }
}

// Parsing accepts braces and lower case; formatting gives upper case without braces. A short,
// misseparated or non-hex text makes parsing return false.
TEST(GuidText, RoundTripsAndRefusesMalformedText) {
  EXPECT_EQ(qmbGuidToString(QMB_OBEX_OBJECT_PUSH_UUID), "00001105-0000-1000-8000-00805F9B34FB");
  TqmbGuid guid;
  ASSERT_TRUE(qmbStringToGuid("{00001105-0000-1000-8000-00805f9b34fb}", guid));
  EXPECT_EQ(guid, QMB_OBEX_OBJECT_PUSH_UUID);
  EXPECT_FALSE(qmbStringToGuid("00001105-0000-1000-8000-00805F9B34F", guid));
  EXPECT_FALSE(qmbStringToGuid("00001105+0000-1000-8000-00805F9B34FB", guid));
  EXPECT_FALSE(qmbStringToGuid("0000110G-0000-1000-8000-00805F9B34FB", guid));
}

// Both one past the end and a negative index raise, with the index in the message.
TEST(OwnedLists, IndexOutsideTheListRaisesWithTheIndex) {
  TqmbBluetoothDevices devices;
  devices.Add();
  for (int index : {1, -1}) {
    try {
      devices.Items(index);
      FAIL() << "no exception for " << index;
    } catch (const qmbEIndexOutOfBounds& error) {
      EXPECT_EQ(std::string(error.what()), "Index out of bounds (" + std::to_string(index) + ").");
    }
  }
}

// Assign copies each device, so a later change to the source does not reach the copy. Assigning
// the list to itself keeps its two items, and nullptr raises qmbEInvalidArgument.
TEST(OwnedLists, DevicesAssignMakesADeepCopyAndIgnoresItself) {
  TqmbBluetoothDevices source;
  source.Add()->SetAddress("(00:00:00:00:00:01)");
  source.Add()->SetAddress("(00:00:00:00:00:01)");
  TqmbBluetoothDevices copy;
  copy.Add();
  copy.Assign(&source);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.Items(0), source.Items(0));
  source.Items(0)->SetAddress("(00:00:00:00:00:02)");
  EXPECT_EQ(copy.Items(0)->Address(), "(00:00:00:00:00:01)");
  copy.Assign(&copy);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_THROW(copy.Assign(nullptr), qmbEInvalidArgument);
}

}  // namespace
}  // namespace olvenar::testing
