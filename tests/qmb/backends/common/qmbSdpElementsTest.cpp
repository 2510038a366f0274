/*
 * Checks the encoding helpers for SDP data elements. Each case compares the first bytes, the
 * header and the start of the big-endian contents, together with the total size. Text and sequence
 * cases straddle 255 and 65535 bytes of contents, where the header moves to a wider length field.
 * Separate tests check that an oversized text throws std::length_error and how many bits
 * qmbSdpUuidBits gives a GUID.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "backends/common/qmbSdpElements.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The first bytes of an element: its header and, for short ones, everything.
Bytes Head(const TqmbSdpElement& element, std::size_t count) {
  // Clamps count to the element's size, so a short element is compared whole.
  return Bytes(element.begin(), element.begin() + std::min(count, element.size()));
}

// head holds the expected leading bytes. size is the expected length of the whole element, header
// included.
struct ElementCase {
  const char* what;
  TqmbSdpElement element;
  Bytes head;
  std::size_t size;
};

void PrintTo(const ElementCase& element, std::ostream* out) {
  *out << element.what;
}

class SdpElementTest : public ::testing::TestWithParam<ElementCase> {};

TEST_P(SdpElementTest, CarriesItsTypeSizeAndBigEndianContents) {
  EXPECT_EQ(Head(GetParam().element, GetParam().head.size()), GetParam().head);
  EXPECT_EQ(GetParam().element.size(), GetParam().size);
}

TqmbSdpElement SequenceOfBytes(std::size_t contents) {
  // Texts of one byte's header and size each: two bytes apiece, plus one odd byte.
  std::vector<TqmbSdpElement> items(contents / 2, qmbSdpText(""));
  // The odd byte makes an odd total possible. For 255, 127 empty texts give 254 bytes, and one
  // more byte makes 255.
  if (contents % 2 != 0) items.push_back(TqmbSdpElement{0x00});
  return qmbSdpSequence(items);
}

const TqmbGuid kVendor{
    0xF5E2A8B4, 0x1D3C, 0x4A6E, {0x9B, 0x7F, 0x0C, 0x1D, 0x2E, 0x3F, 0x4A, 0x5B}};

// The header grows with the contents. 255 bytes of text take 2 header bytes, giving 257 in all.
// 256 bytes take 3, giving 259. A sequence of 65536 bytes takes 5, giving 65541.
INSTANTIATE_TEST_SUITE_P(
    Elements, SdpElementTest,
    ::testing::Values(
        ElementCase{"uint8", qmbSdpUint8(0x0C), {0x08, 0x0C}, 2},
        ElementCase{"uint16", qmbSdpUint16(0x656E), {0x09, 0x65, 0x6E}, 3},
        ElementCase{"uint32", qmbSdpUint32(0x00010005), {0x0A, 0x00, 0x01, 0x00, 0x05}, 5},
        ElementCase{"uuid16", qmbSdpUuid(QMB_L2CAP_UUID), {0x19, 0x01, 0x00}, 3},
        ElementCase{
            "uuid32", qmbSdpUuid(qmbShortUuid(0x00012345)), {0x1A, 0x00, 0x01, 0x23, 0x45}, 5},
        ElementCase{"uuid128", qmbSdpUuid(kVendor), {0x1C, 0xF5, 0xE2, 0xA8, 0xB4, 0x1D, 0x3C}, 17},
        ElementCase{"empty text", qmbSdpText(""), {0x25, 0x00}, 2},
        ElementCase{"text of 255", qmbSdpText(std::string(255, 'n')), {0x25, 0xFF, 'n'}, 257},
        ElementCase{"text of 256", qmbSdpText(std::string(256, 'n')), {0x26, 0x01, 0x00, 'n'}, 259},
        ElementCase{
            "text of 65535", qmbSdpText(std::string(0xFFFF, 'n')), {0x26, 0xFF, 0xFF}, 65538},
        ElementCase{"empty sequence", qmbSdpSequence({}), {0x35, 0x00}, 2},
        ElementCase{"sequence of 255", SequenceOfBytes(255), {0x35, 0xFF, 0x25, 0x00}, 257},
        ElementCase{"sequence of 256", SequenceOfBytes(256), {0x36, 0x01, 0x00, 0x25}, 259},
        ElementCase{
            "sequence of 65536", SequenceOfBytes(0x10000), {0x37, 0x00, 0x01, 0x00, 0x00}, 65541}));

TEST(SdpElements, ATextLongerThanSixteenBitsOfSizeIsRefused) {
  // 0x10000 is one past the largest size a 16-bit length field can hold.
  EXPECT_THROW(qmbSdpText(std::string(0x10000, 'n')), std::length_error);
}

TEST(SdpElements, BaseUuidsTakeTheirShortestForm) {
  // A base-form GUID whose short value fits 16 bits stays at 16: 0xFFFF is 16 bits, 0x10000 needs
  // 32. A GUID outside the base form needs all 128.
  EXPECT_EQ(qmbSdpUuidBits(QMB_OBEX_OBJECT_PUSH_UUID), 16);
  EXPECT_EQ(qmbSdpUuidBits(qmbShortUuid(0xFFFF)), 16);
  EXPECT_EQ(qmbSdpUuidBits(qmbShortUuid(0x10000)), 32);
  EXPECT_EQ(qmbSdpUuidBits(kVendor), 128);
}

}  // namespace
}  // namespace olvenar::testing
