/*
 * Checks how qmbReadSimScenario reads a phone's "push" block. A table of malformed push fields
 * must each raise a qmbEScenario whose text names the offending field path. Two further tests read
 * well-formed blocks and compare every field of the resulting TqmbSimPush. scenarioWithPhone and
 * the OPP macro build the JSON documents, so each bad case differs from a valid document only in
 * its push fields. The second argument to qmbReadSimScenario is the folder that relative inbox
 * paths are joined to.
 */
#include <gtest/gtest.h>

#include "backends/sim/qmbSimScenarioReader.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// One refused case: the JSON text spliced into the phone object, and the exact error text the
// reader must throw for it.
struct BadPush {
  const char* phoneFields;
  const char* message;
};

class PushRefused : public ::testing::TestWithParam<BadPush> {};

// Builds a full scenario with one radio and one phone. The caller's text is appended after the
// phone's address and a comma, so it must supply at least one member.
std::string scenarioWithPhone(const std::string& phoneFields) {
  return R"js({"radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"}],
               "phones": [{"address": "(00:1A:2B:3C:4D:5E)", )js" +
         phoneFields + "}]}";
}

// Gives the phone an Object Push service (UUID 0x1105) on channel 9 and ends in a comma. Cases
// prefixed with it get past the record check and fail only on the push field that follows.
#define OPP R"js("services": [{"uuid": "0x1105", "channel": 9}], )js"

// A case passes only if reading throws qmbEScenario with exactly the expected message. A
// successful read reaches FAIL, and any other exception type escapes the catch and fails the test
// as well.
TEST_P(PushRefused, NamesTheField) {
  try {
    qmbReadSimScenario(scenarioWithPhone(GetParam().phoneFields), "");
    FAIL() << "accepted: " << GetParam().phoneFields;
  } catch (const qmbEScenario& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// The first case lists only a 0x1106 service, so its push block is refused before its contents are
// looked at. Numeric bounds are probed one step outside each end: maxPacket 254 and 65536,
// dropAfterBytes 0 and delayMs -1. Response codes are refused both as an unparseable string and as
// the decimal 256. The forward cases tell a missing key from an explicit null, need a loopback
// host with a port from 1 to 65535, and refuse forward when mode is not "forward".
INSTANTIATE_TEST_SUITE_P(
    Table, PushRefused,
    ::testing::Values(
        BadPush{R"js("services": [{"uuid": "0x1106", "channel": 3}], "push": {})js",
                "phones[0].push: the phone has no Object Push record"},
        BadPush{OPP R"js("push": 5)js", "phones[0].push: must be an object"},
        BadPush{
            OPP R"js("push": {"mode": "bounce"})js",
            R"js(phones[0].push.mode: unknown mode "bounce", expected "accept", "respond", "silent", "refuse" or "forward")js"},
        BadPush{OPP R"js("push": {"inbox": ""})js", "phones[0].push.inbox: must not be empty"},
        BadPush{OPP R"js("push": {"maxPacket": 254})js",
                "phones[0].push.maxPacket: must be a whole number from 255 to 65535"},
        BadPush{OPP R"js("push": {"maxPacket": 65536})js",
                "phones[0].push.maxPacket: must be a whole number from 255 to 65535"},
        BadPush{
            OPP R"js("push": {"connectResponse": "C3"})js",
            R"js(phones[0].push.connectResponse: "C3" is not a response code from "0x00" to "0xFF")js"},
        BadPush{
            OPP R"js("push": {"putResponse": 256})js",
            R"js(phones[0].push.putResponse: 256 is not a response code from "0x00" to "0xFF")js"},
        BadPush{OPP R"js("push": {"requireAuth": "yes"})js",
                "phones[0].push.requireAuth: must be true or false"},
        BadPush{OPP R"js("push": {"dropAfterBytes": 0})js",
                "phones[0].push.dropAfterBytes: must be a whole number from 1 to 4294967295"},
        BadPush{OPP R"js("push": {"delayMs": -1})js",
                "phones[0].push.delayMs: must be a whole number from 0 to 600000"},
        BadPush{OPP R"js("push": {"mode": "forward"})js", "phones[0].push.forward: missing"},
        BadPush{OPP R"js("push": {"mode": "forward", "forward": null})js",
                R"js(phones[0].push.forward: must be "host:port" with mode "forward")js"},
        BadPush{OPP R"js("push": {"mode": "forward", "forward": "10.0.0.1:650"})js",
                R"js(phones[0].push.forward: "10.0.0.1:650" is not a loopback address)js"},
        BadPush{OPP R"js("push": {"mode": "forward", "forward": "example.org:650"})js",
                R"js(phones[0].push.forward: "example.org:650" is not a loopback address)js"},
        BadPush{OPP R"js("push": {"mode": "forward", "forward": "127.0.0.1"})js",
                R"js(phones[0].push.forward: "127.0.0.1" is not "host:port")js"},
        BadPush{OPP R"js("push": {"mode": "forward", "forward": "127.0.0.1:0"})js",
                R"js(phones[0].push.forward: "127.0.0.1:0" has no port from 1 to 65535)js"},
        BadPush{OPP R"js("push": {"forward": "127.0.0.1:650"})js",
                R"js(phones[0].push.forward: is only used with mode "forward")js"}));

TEST(PushReader, APhoneWithAnObjectPushRecordAcceptsIntoItsOwnInboxByDefault) {
  const TqmbSimScenario scenario = qmbReadSimScenario(R"js({"radios": [], "phones": [
    { "address": "(00:1A:2B:3C:4D:5E)",
      "services": [ { "uuid": "0x1106", "channel": 3 }, { "uuid": "0x1105", "channel": 9 } ] },
    { "address": "(00:1A:2B:3C:4D:5F)", "services": [ { "uuid": "0x1106", "channel": 3 } ] },
    { "address": "(00:1A:2B:3C:4D:60)", "sdpHex": [
      "35 64 09 00 00 0A 00 01 00 03 09 00 01 35 03 19 11 05 09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 04 35 03 19 00 08 09 00 06 35 09 09 65 6E 09 00 6A 09 01 00 09 00 09 35 08 35 06 19 11 05 09 01 00 09 01 00 25 11 4F 42 45 58 20 4F 62 6A 65 63 74 20 50 75 73 68 00 09 03 03 35 08 08 01 08 02 08 03 08 FF" ] } ]})js",
                                                      "/scenarios");
  ASSERT_TRUE(scenario.Phones[0].Push);
  const TqmbSimPush& push = *scenario.Phones[0].Push;
  // The channel comes from the 0x1105 service, not from the first service listed (0x1106 on
  // channel 3).
  EXPECT_EQ(push.Channel, 9);
  EXPECT_EQ(push.Mode, TqmbSimPushMode::Accept);
  // The default inbox is "inbox/" under the scenario folder, followed by the phone's address with
  // colons and parentheses dropped: (00:1A:2B:3C:4D:5E) gives 001A2B3C4D5E.
  EXPECT_EQ(push.Inbox, "/scenarios/inbox/001A2B3C4D5E");
  EXPECT_EQ(push.MaxPacket, 4096);
  EXPECT_EQ(push.ConnectResponse, 0xA0);
  EXPECT_EQ(push.PutResponse, 0xA0);
  EXPECT_FALSE(push.RequireAuth);
  EXPECT_FALSE(push.DropAfterBytes);
  EXPECT_EQ(push.DelayMs, 0u);
  EXPECT_FALSE(push.Forward);

  // A phone gets a default push server only when it has an Object Push record, and this one lists
  // only 0x1106.
  EXPECT_FALSE(scenario.Phones[1].Push);
  ASSERT_TRUE(scenario.Phones[2].Push);
  // The third phone's channel is taken from its raw SDP record bytes rather than from a services
  // list.
  EXPECT_EQ(scenario.Phones[2].Push->Channel, 4);
}

TEST(PushReader, ReadsEveryField) {
  const TqmbSimScenario scenario = qmbReadSimScenario(scenarioWithPhone(OPP R"js("push": {
        "mode": "respond", "inbox": "in/nokia", "maxPacket": 255, "connectResponse": "0xa1",
        "putResponse": 195, "requireAuth": true, "dropAfterBytes": 100, "delayMs": 25,
        "forward": null })js"),
                                                      "/s");
  const TqmbSimPush& push = *scenario.Phones[0].Push;
  EXPECT_EQ(push.Mode, TqmbSimPushMode::Respond);
  // A relative inbox is joined to the folder argument: "in/nokia" under "/s" becomes
  // "/s/in/nokia".
  EXPECT_EQ(push.Inbox, "/s/in/nokia");
  EXPECT_EQ(push.MaxPacket, 255);
  // Response codes may be a hex string, lower case included, or a decimal number: "0xa1" reads as
  // 0xA1 and 195 as 0xC3. "forward": null is accepted here because the mode is not forward.
  EXPECT_EQ(push.ConnectResponse, 0xA1);
  EXPECT_EQ(push.PutResponse, 0xC3);
  EXPECT_TRUE(push.RequireAuth);
  EXPECT_EQ(push.DropAfterBytes, 100u);
  EXPECT_EQ(push.DelayMs, 25u);

  const TqmbSimPush forward =
      *qmbReadSimScenario(
           scenarioWithPhone(OPP R"js("push": {"mode": "forward", "forward": "localhost:650"})js"),
           "")
           .Phones[0]
           .Push;
  ASSERT_TRUE(forward.Forward);
  EXPECT_EQ(forward.Forward->Host, "127.0.0.1");
  EXPECT_EQ(forward.Forward->Port, 650);
}

}  // namespace
}  // namespace olvenar::testing
