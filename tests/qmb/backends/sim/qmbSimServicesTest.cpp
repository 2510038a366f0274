/*
 * Exercises the SDP side of the simulated back-end: qmbSimServiceRecord builds a service record
 * from a TqmbSimService and a handle, and a radio's SearchServices answers from the scenario
 * installed through SimAirFixture. One test pins the exact bytes of an Object Push record. Another
 * parses generated records back with TqmbSDPParser and qmbServiceFromRecord. A table runs searches
 * at set points of simulated time and compares the status and the handles of the records returned.
 */
#include <gmock/gmock.h>

#include "SimAirFixture.h"
#include "SimWireFixture.h"
#include "backends/sim/qmbSimRecords.h"
#include "stack/qmbSDPParser.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAreArray;

// Maps each attribute list of a search to the handle of the first record parsed from it, or to 0
// when the list holds no record, so the table can compare handles in order.
std::vector<std::uint32_t> Handles(const TqmbServiceSearch& search) {
  std::vector<std::uint32_t> handles;
  for (const auto& list : search.AttributeLists) {
    const TqmbSDPParser parser(list.data(), list.size());
    handles.push_back(parser.Records().Count() > 0 ? parser.Records().Items(0)->Handle : 0);
  }
  return handles;
}

TEST(SimRecords, AnObjectPushRecordHasTheUsualLayout) {
  const auto record =
      qmbSimServiceRecord({QMB_OBEX_OBJECT_PUSH_UUID, 9, "OBEX Object Push"}, 0x00010000);
  // The expected bytes for handle 0x00010000; any change to the order of the generated attributes
  // or to their encoding shows up here.
  EXPECT_EQ(record, HexBytes("35 49 09 00 00 0A 00 01 00 00 09 00 01 35 03 19 11 05 "
                             "09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 09 35 03 19 00 08 "
                             "09 00 06 35 09 09 65 6E 09 00 6A 09 01 00 "
                             "09 01 00 25 10 4F 42 45 58 20 4F 62 6A 65 63 74 20 50 75 73 68"));
}

TEST(SimRecords, GeneratedRecordsParseBackIntoTheirService) {
  TqmbGuid vendor;
  ASSERT_TRUE(qmbStringToGuid("F5E2A8B4-1D3C-4A6E-9B7F-0C1D2E3F4A5B", vendor));
  // The services cover a full 128-bit vendor UUID at the top channel 30, a name with non-ASCII
  // bytes, a 32-bit short UUID with an empty name, and a name of 300 bytes, longer than 255.
  const std::vector<TqmbSimService> services = {
      {QMB_OBEX_OBJECT_PUSH_UUID, 9, "OBEX Object Push"},
      {vendor, 30, "Jörg's Push"},
      {qmbShortUuid(0x00012345), 1, ""},
      {qmbShortUuid(0x1106), 2, std::string(300, 'n')},
  };
  for (const TqmbSimService& service : services) {
    // The trace names the UUID of the service that fails.
    SCOPED_TRACE(qmbGuidToString(service.ClassUuid));
    const auto record = qmbSimServiceRecord(service, 0x00010007);
    const TqmbSDPParser parser(record.data(), record.size());
    ASSERT_EQ(parser.Records().Count(), 1);
    TqmbBluetoothService parsed;
    // Each record must give back the UUID, the channel, the name and the handle passed to the
    // generator.
    ASSERT_TRUE(qmbServiceFromRecord(*parser.Records().Items(0), parsed));
    EXPECT_EQ(parsed.Uuid, service.ClassUuid);
    EXPECT_EQ(parsed.Channel, service.Channel);
    EXPECT_EQ(parsed.Name, service.Name);
    EXPECT_EQ(parsed.Handle, 0x00010007u);
  }
}

// A phone whose services the back-end writes, one whose raw records the scenario gives (a
// headset and an Object Push record from the demo), and one without records.
constexpr const char* kServiceScenario = R"js({"radios": [
    { "stack": "Microsoft", "address": "(00:11:22:33:44:55)", "present": [[0, 100]] },
    { "stack": "WidComm", "address": "(00:11:22:33:44:66)" } ],
  "phones": [
    { "address": "(00:00:00:00:00:01)", "present": [[0, 50]],
      "services": [ { "uuid": "0x1105", "channel": 9, "name": "OBEX Object Push" },
                    { "uuid": "0x1106", "channel": 10 } ] },
    { "address": "(00:00:00:00:00:02)", "seenBy": ["WidComm"],
      "sdpHex": [
        "35 4B 09 00 00 0A 00 01 00 01 09 00 01 35 06 19 11 08 19 12 03 09 00 04 35 0C 35 03 19 01 00 35 05 19 00 03 08 01 09 00 06 35 09 09 65 6E 09 00 6A 09 01 00 09 00 09 35 08 35 06 19 11 08 09 01 00 09 01 00 25 07 48 65 61 64 73 65 74",
        "35 64 09 00 00 0A 00 01 00 03 09 00 01 35 03 19 11 05 09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 04 35 03 19 00 08 09 00 06 35 09 09 65 6E 09 00 6A 09 01 00 09 00 09 35 08 35 06 19 11 05 09 01 00 09 01 00 25 11 4F 42 45 58 20 4F 62 6A 65 63 74 20 50 75 73 68 00 09 03 03 35 08 08 01 08 02 08 03 08 FF" ] },
    { "address": "(00:00:00:00:00:03)" } ]})js";

// No phone declares this class, and the table expects only the second phone's raw records to match
// it.
constexpr TqmbGuid kHeadset = qmbShortUuid(0x1108);

// One table row: which radio searches which phone for which class UUID, after how many
// milliseconds of simulated time, and which status and record handles are expected.
struct Search {
  TqmbBluetoothApi radio;
  const char* phone;
  TqmbGuid classUuid;
  std::int64_t atMs;
  TqmbServiceSearch::Status result;
  std::vector<std::uint32_t> handles;
};

class SimServiceSearchTest : public SimAirFixture, public ::testing::WithParamInterface<Search> {};

TEST_P(SimServiceSearchTest, AnswersAsTheAirStands) {
  const Search& search = GetParam();
  Install(kServiceScenario);
  // Time is advanced before the search, because presence intervals decide whether the radio and
  // the phone can reach each other.
  loop.advance(Milliseconds(search.atMs));
  const auto found = Radio(search.radio)->SearchServices(Address(search.phone), search.classUuid);
  EXPECT_EQ(found.Result, search.result);
  // Handles are compared in the order in which Handles reads them.
  EXPECT_THAT(Handles(found), ElementsAreArray(search.handles));
}

// Phone 1's declared services get handles 0x00010000 and 0x00010001 in the order given, and a
// search for L2CAP finds both. A class with no matching record gives ssNotFound. A phone that
// cannot be reached gives ssFailed: phone 1 at 50000 ms, where its [0, 50] interval ends; phone 2
// from the Microsoft radio, which is not in its seenBy; the undeclared phone 09; and any search at
// 100000 ms, where the Microsoft radio's [0, 100] interval ends. Phone 3 has no records, so it is
// reached but nothing is found.
INSTANTIATE_TEST_SUITE_P(
    Table, SimServiceSearchTest,
    ::testing::Values(
        Search{baMicrosoft,
               "(00:00:00:00:00:01)",
               QMB_OBEX_OBJECT_PUSH_UUID,
               0,
               TqmbServiceSearch::ssFound,
               {0x00010000}},
        Search{baMicrosoft,
               "(00:00:00:00:00:01)",
               QMB_L2CAP_UUID,
               0,
               TqmbServiceSearch::ssFound,
               {0x00010000, 0x00010001}},
        Search{baMicrosoft, "(00:00:00:00:00:01)", kHeadset, 0, TqmbServiceSearch::ssNotFound, {}},
        Search{baMicrosoft,
               "(00:00:00:00:00:01)",
               QMB_OBEX_OBJECT_PUSH_UUID,
               50000,
               TqmbServiceSearch::ssFailed,
               {}},
        Search{baMicrosoft, "(00:00:00:00:00:02)", kHeadset, 0, TqmbServiceSearch::ssFailed, {}},
        Search{baWidComm,
               "(00:00:00:00:00:02)",
               kHeadset,
               0,
               TqmbServiceSearch::ssFound,
               {0x00010001}},
        Search{baWidComm,
               "(00:00:00:00:00:02)",
               QMB_OBEX_OBJECT_PUSH_UUID,
               0,
               TqmbServiceSearch::ssFound,
               {0x00010003}},
        Search{
            baWidComm, "(00:00:00:00:00:03)", QMB_L2CAP_UUID, 0, TqmbServiceSearch::ssNotFound, {}},
        Search{
            baWidComm, "(00:00:00:00:00:09)", QMB_L2CAP_UUID, 0, TqmbServiceSearch::ssFailed, {}},
        Search{baMicrosoft,
               "(00:00:00:00:00:03)",
               QMB_L2CAP_UUID,
               100000,
               TqmbServiceSearch::ssFailed,
               {}}));

}  // namespace
}  // namespace olvenar::testing
