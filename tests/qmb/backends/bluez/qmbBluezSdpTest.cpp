/*
 * Checks two BlueZ SDP helpers. The fixture builds an Object Push record through libbluetooth's
 * sdp API, and qmbBluezAttributeList must write it out as one data element sequence of attribute
 * IDs and values. That sequence switches to a 16-bit length once it passes 255 bytes. A
 * parameterised test checks that qmbBluezSdpUuid picks the 16-bit, 32-bit or 128-bit uuid_t form
 * for a GUID.
 */
#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "backends/bluez/qmbBluezSdp.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// An Object Push record: handle 0x00010005, class 0x1105, RFCOMM channel 12.
class BluezSdpRecordTest : public ::testing::Test {
 protected:
  // The lists built here hold pointers to the fixture's uuid members and to channel, so these must
  // live as long as the record. TearDown frees the list cells without a free function and frees
  // channel on its own.
  void SetUp() override {
    std::uint32_t handle = 0x00010005;
    record->handle = handle;
    sdp_attr_add_new(record, SDP_ATTR_RECORD_HANDLE, SDP_UINT32, &handle);
    sdp_uuid16_create(&push, OBEX_OBJPUSH_SVCLASS_ID);
    sdp_uuid16_create(&l2cap, L2CAP_UUID);
    sdp_uuid16_create(&rfcomm, RFCOMM_UUID);
    // This channel appears as the final 0x08, 0x0C of the expected bytes: a uint8 element holding
    // 12.
    std::uint8_t channelNumber = 12;
    channel = sdp_data_alloc(SDP_UINT8, &channelNumber);
    classes = sdp_list_append(nullptr, &push);
    l2capLayer = sdp_list_append(nullptr, &l2cap);
    // The RFCOMM layer is its protocol UUID followed by the channel. layers puts the L2CAP layer
    // before it, giving one protocol stack for the record.
    rfcommLayer = sdp_list_append(sdp_list_append(nullptr, &rfcomm), channel);
    layers = sdp_list_append(sdp_list_append(nullptr, l2capLayer), rfcommLayer);
    stacks = sdp_list_append(nullptr, layers);
    sdp_set_service_classes(record, classes);
    sdp_set_access_protos(record, stacks);
  }

  // The lists are freed from the outermost inward, then the channel, then the record.
  void TearDown() override {
    sdp_list_free(stacks, nullptr);
    sdp_list_free(layers, nullptr);
    sdp_list_free(rfcommLayer, nullptr);
    sdp_list_free(l2capLayer, nullptr);
    sdp_list_free(classes, nullptr);
    sdp_data_free(channel);
    sdp_record_free(record);
  }

  sdp_record_t* record = sdp_record_alloc();
  uuid_t push{}, l2cap{}, rfcomm{};
  sdp_data_t* channel = nullptr;
  sdp_list_t *classes = nullptr, *l2capLayer = nullptr, *rfcommLayer = nullptr;
  sdp_list_t *layers = nullptr, *stacks = nullptr;
};

TEST_F(BluezSdpRecordTest, RecordBecomesOneSequenceOfAttributeIdsAndValues) {
  // The outer length byte 0x21 is 33, the number of bytes after the two-byte header: 8 for the
  // handle, 8 for the class list, 17 for the protocols.
  EXPECT_EQ(qmbBluezAttributeList(record),
            (std::vector<std::uint8_t>{
                0x35, 0x21,                                                  // the list
                0x09, 0x00, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x05,              // record handle
                0x09, 0x00, 0x01, 0x35, 0x03, 0x19, 0x11, 0x05,              // class list
                0x09, 0x00, 0x04, 0x35, 0x0C, 0x35, 0x03, 0x19, 0x01, 0x00,  // protocols
                0x35, 0x05, 0x19, 0x00, 0x03, 0x08, 0x0C}));
}

// A 300-character name alone pushes the list past 255 bytes. The header becomes 0x36 plus a
// two-byte big-endian length, which counts every byte after those three.
TEST_F(BluezSdpRecordTest, ListLongerThan255BytesTakesASixteenBitLength) {
  const std::string name(300, 'n');
  sdp_set_info_attr(record, name.c_str(), nullptr, nullptr);
  const auto list = qmbBluezAttributeList(record);
  ASSERT_GT(list.size(), 3u);
  EXPECT_EQ(list[0], 0x36);
  EXPECT_EQ(list[1] * 256u + list[2], list.size() - 3);
  EXPECT_EQ(list[3], 0x09);  // the first attribute ID follows at once
}

struct PatternCase {
  TqmbGuid guid;
  std::uint8_t type;
};

void PrintTo(const PatternCase& pattern, std::ostream* out) {
  *out << qmbGuidToString(pattern.guid);
}

class BluezSdpPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(BluezSdpPatternTest, BaseUuidsAreSearchedInTheirShortForm) {
  const uuid_t uuid = qmbBluezSdpUuid(GetParam().guid);
  ASSERT_EQ(uuid.type, GetParam().type);
  // For the short forms, the stored value is compared with D1, the GUID's first field. A 128-bit
  // uuid must hold the same bytes qmbGuidToBytes gives.
  switch (uuid.type) {
    case SDP_UUID16:
      EXPECT_EQ(uuid.value.uuid16, GetParam().guid.D1);
      break;
    case SDP_UUID32:
      EXPECT_EQ(uuid.value.uuid32, GetParam().guid.D1);
      break;
    default: {
      const auto bytes = qmbGuidToBytes(GetParam().guid);
      EXPECT_EQ(std::memcmp(&uuid.value.uuid128, bytes.data(), bytes.size()), 0);
    }
  }
}

// The last GUID has a D1 of 0x00001105, which would fit in 16 bits, yet it is expected as
// SDP_UUID128. So a short form is taken only when the remaining fields match as well.
INSTANTIATE_TEST_SUITE_P(
    Uuids, BluezSdpPatternTest,
    ::testing::Values(
        PatternCase{QMB_L2CAP_UUID, SDP_UUID16}, PatternCase{QMB_OBEX_OBJECT_PUSH_UUID, SDP_UUID16},
        PatternCase{qmbShortUuid(0x00012345), SDP_UUID32},
        PatternCase{
            TqmbGuid{0x00001105, 0x0000, 0x1000, {0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFC}},
            SDP_UUID128}));

}  // namespace
}  // namespace olvenar::testing
