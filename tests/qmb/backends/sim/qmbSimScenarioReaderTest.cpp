/*
 * Checks how qmbReadSimScenario turns a JSON scenario text into a TqmbSimScenario, and how it
 * refuses bad input with a qmbEScenario whose message starts with the path of the offending field.
 * A parameterised table pairs each bad document with the exact message expected. Other tests cover
 * JSON that does not parse, the defaults filled in for absent fields, raw SDP records taking the
 * place of declared services, and qmbLoadSimScenario naming a file it cannot read. The second
 * argument of qmbReadSimScenario becomes the scenario's BaseFolder.
 */
#include <gtest/gtest.h>

#include "backends/sim/qmbSimScenarioReader.h"
#include "core/qmbFuncs.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// One refused case: the scenario text, and the exact what() text the reader must throw for it.
struct BadScenario {
  const char* json;
  const char* message;
};

class ScenarioRefused : public ::testing::TestWithParam<BadScenario> {};

// A document that is read without throwing fails the case, and an exception other than
// qmbEScenario escapes the try and fails it too.
TEST_P(ScenarioRefused, NamesTheField) {
  try {
    qmbReadSimScenario(GetParam().json, "");
    FAIL() << "accepted: " << GetParam().json;
  } catch (const qmbEScenario& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// One valid radio entry, so that each phone case below fails only on its own field.
#define RADIO R"js({"stack": "Microsoft", "address": "(00:11:22:33:44:55)"})js"
// The argument is spliced after the phone's address and its comma, so it must supply the rest of
// the phone object's members.
#define WITH_PHONE(fields)                                                                      \
  R"js({"radios": [)js" RADIO R"js(], "phones": [{"address": "(00:1A:2B:3C:4D:5E)", )js" fields \
  "}]}"

// Paths use member names joined by dots and zero-based list indices, so the end of the second
// present interval reads present[1][1]. The duplicate-address case differs only in letter case and
// is reported in upper case, so addresses are compared after normalising. 16777216 is 0x1000000,
// one past the largest 24-bit value, and is refused as a class of device. The interval [5, 5] is
// refused because its end is not after its start, and channel 31 lies outside 1 to 30.
INSTANTIATE_TEST_SUITE_P(
    Table, ScenarioRefused,
    ::testing::Values(
        BadScenario{"[]", "scenario: must be an object"}, BadScenario{"{}", "radios: missing"},
        BadScenario{R"js({"radios": {}})js", "radios: must be a list"},
        BadScenario{R"js({"radios": [5]})js", "radios[0]: must be an object"},
        BadScenario{R"js({"timeScale": 0, "radios": []})js",
                    "timeScale: must be a positive number"},
        BadScenario{R"js({"radios": [{"stack": "Foo", "address": "(00:11:22:33:44:55)"}]})js",
                    R"js(radios[0].stack: unknown stack "Foo")js"},
        BadScenario{R"js({"radios": [{"stack": "Microsoft"}]})js", "radios[0].address: missing"},
        BadScenario{R"js({"radios": [)js" RADIO "," RADIO "]}",
                    R"js(radios[1].stack: "Microsoft" has a radio already)js"},
        BadScenario{R"js({"radios": [{"stack": "WidComm", "address": "(00:11:22:33:44:55)",
                                    "inquiryFails": [["a", 2]]}]})js",
                    "radios[0].inquiryFails[0][0]: must be a number"},
        BadScenario{R"js({"radios": [{"stack": "WidComm", "address": "(00:11:22:33:44:55)",
                                    "setNameFails": "yes"}]})js",
                    "radios[0].setNameFails: must be true or false"},
        BadScenario{R"js({"radios": [], "phones": [{"address": "(00:1A"}]})js",
                    R"js(phones[0].address: "(00:1A" is not a Bluetooth address)js"},
        BadScenario{R"js({"radios": [], "phones": [{"address": "(00:1A:2B:3C:4D:5E)"},
                                                 {"address": "(00:1a:2b:3c:4d:5e)"}]})js",
                    R"js(phones[1].address: "(00:1A:2B:3C:4D:5E)" is declared twice)js"},
        BadScenario{WITH_PHONE(R"js("class": "0xZZ")js"),
                    R"js(phones[0].class: "0xZZ" is not a class of device)js"},
        BadScenario{WITH_PHONE(R"js("class": 16777216)js"),
                    "phones[0].class: 16777216 is not a class of device"},
        BadScenario{WITH_PHONE(R"js("seenBy": ["Microsoft", "Toshiba"])js"),
                    R"js(phones[0].seenBy[1]: no radio on stack "Toshiba")js"},
        BadScenario{WITH_PHONE(R"js("present": [[5]])js"),
                    "phones[0].present[0]: must be [start, end]"},
        BadScenario{WITH_PHONE(R"js("present": [[0, null], [5, 5]])js"),
                    "phones[0].present[1][1]: must be after the start"},
        BadScenario{WITH_PHONE(R"js("present": [[-1, null]])js"),
                    "phones[0].present[0][0]: must not be negative"},
        BadScenario{WITH_PHONE(R"js("services": [{"uuid": "0x12345", "channel": 1}])js"),
                    R"js(phones[0].services[0].uuid: "0x12345" is not a UUID)js"},
        BadScenario{WITH_PHONE(R"js("services": [{"channel": 1}])js"),
                    "phones[0].services[0].uuid: missing"},
        BadScenario{WITH_PHONE(R"js("services": [{"uuid": "0x1105", "channel": 31}])js"),
                    "phones[0].services[0].channel: must be an RFCOMM channel from 1 to 30"},
        BadScenario{WITH_PHONE(R"js("sdpHex": ["35 03 19 11 05", "35 1G"])js"),
                    R"js(phones[0].sdpHex[1]: "35 1G" is not hexadecimal bytes)js"},
        BadScenario{WITH_PHONE(R"js("pin": 1234)js"), "phones[0].pin: must be a text"},
        BadScenario{
            WITH_PHONE(R"js("pairing": "maybe")js"),
            R"js(phones[0].pairing: unknown pairing "maybe", expected "accept", "refuse" or "cancel")js"}));

// Text that is not valid JSON must still come out as qmbEScenario: here an unterminated array, and
// a number too large for a double.
TEST(ScenarioReader, MalformedJsonIsRefusedAsAScenarioError) {
  for (const char* json : {R"js({"radios": [)js", R"js({"timeScale": 1e400, "radios": []})js"}) {
    try {
      qmbReadSimScenario(json, "");
      FAIL() << "accepted: " << json;
    } catch (const qmbEScenario& error) {
      // rfind starting at position 0 matches only at offset 0, so this checks that the message
      // begins with the prefix and leaves the rest of the wording open.
      EXPECT_EQ(std::string(error.what()).rfind("scenario: ", 0), 0u) << error.what();
    }
  }
}

TEST(ScenarioReader, FillsDefaultsAndIgnoresUnknownFields) {
  // The first phone sets an unknown objectPush field, which is ignored, writes its hex class
  // without a 0x prefix, and gives its address in lower case.
  const TqmbSimScenario scenario = qmbReadSimScenario(R"js({
    "radios": [ { "stack": "WidComm", "address": "(00:11:22:33:44:55)" },
                { "stack": "Microsoft", "address": "(00:11:22:33:44:66)", "name": "Hall",
                  "present": [] } ],
    "phones": [ { "address": "(00:1a:2b:3c:4d:5e)", "class": "5a020c", "objectPush": {"x": 1} },
                { "address": "(00:1A:2B:3C:4D:5F)", "class": 2099212, "seenBy": ["WidComm"],
                  "pin": "1234", "pairing": "refuse" } ]
  })js",
                                                      "/scenarios");
  // An absent timeScale defaults to 1.0, and BaseFolder is the second argument passed in.
  EXPECT_EQ(scenario.TimeScale, 1.0);
  EXPECT_EQ(scenario.BaseFolder, "/scenarios");
  ASSERT_EQ(scenario.Radios.size(), 2u);
  const TqmbSimRadioProfile& widComm = scenario.Radios[0];
  EXPECT_EQ(widComm.Api, baWidComm);
  EXPECT_EQ(widComm.Name, "");
  // A radio without present gets one interval that starts at 0 and has no end, so it is there for
  // the whole run; the explicit empty list of the second radio stays empty.
  ASSERT_EQ(widComm.Present.size(), 1u);
  EXPECT_EQ(widComm.Present[0].Start, 0);
  EXPECT_FALSE(widComm.Present[0].End);
  EXPECT_TRUE(widComm.InquiryFails.empty());
  EXPECT_FALSE(widComm.SetNameFails);
  EXPECT_TRUE(scenario.Radios[1].Present.empty());

  ASSERT_EQ(scenario.Phones.size(), 2u);
  const TqmbSimPhoneProfile& first = scenario.Phones[0];
  // The lower-case address from the text comes back in upper case.
  EXPECT_EQ(qmbAddressToString(first.Address), "(00:1A:2B:3C:4D:5E)");
  EXPECT_EQ(first.ClassOfDevice, 0x5A020Cu);
  // With no seenBy, the phone is seen by the stack of every declared radio, here both WidComm and
  // Microsoft.
  EXPECT_EQ(first.SeenBy, (std::bitset<QMB_STACK_COUNT>().set(baWidComm).set(baMicrosoft)));
  EXPECT_EQ(first.Pairing, TqmbSimPairing::Accept);
  // Without pin and pairing, the phone has no PIN and accepts pairing; without services or sdpHex,
  // it has no records.
  EXPECT_FALSE(first.Pin);
  EXPECT_TRUE(first.Records.empty());
  const TqmbSimPhoneProfile& second = scenario.Phones[1];
  // The decimal class 2099212 is 0x20080C: 0x200000 is 2097152 and 0x80C is 2060.
  EXPECT_EQ(second.ClassOfDevice, 0x20080Cu);
  EXPECT_EQ(second.SeenBy, std::bitset<QMB_STACK_COUNT>().set(baWidComm));
  EXPECT_EQ(second.Pin, "1234");
  EXPECT_EQ(second.Pairing, TqmbSimPairing::Refuse);
}

TEST(ScenarioReader, RawRecordsReplaceDeclaredServices) {
  // Both sdpHex and services are given, and only the raw records end up in Records.
  const TqmbSimScenario scenario = qmbReadSimScenario(R"js({"radios": [], "phones": [
    { "address": "(00:1A:2B:3C:4D:5E)", "sdpHex": ["35 03 09 00 00", " 0a  0B "],
      "services": [ { "uuid": "0x1105", "channel": 9 } ] } ]})js",
                                                      "");
  // Each hex string becomes one record. Spaces around and between bytes, and mixed letter case,
  // are accepted, as " 0a  0B " shows.
  EXPECT_EQ(scenario.Phones[0].Records,
            (std::vector<std::vector<std::uint8_t>>{{0x35, 0x03, 0x09, 0x00, 0x00}, {0x0A, 0x0B}}));
}

TEST(ScenarioReader, AFileThatCannotBeReadIsNamed) {
  // The handler checks the message, which is the path followed by "cannot be read", then rethrows
  // so that EXPECT_THROW still checks the type.
  EXPECT_THROW(
      {
        try {
          qmbLoadSimScenario("/nonexistent/scenario.json");
        } catch (const qmbEScenario& error) {
          EXPECT_STREQ(error.what(), "/nonexistent/scenario.json: cannot be read");
          throw;
        }
      },
      qmbEScenario);
}

}  // namespace
}  // namespace olvenar::testing
