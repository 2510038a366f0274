/*
 * Checks how simulated radios pair with scripted phones and when an authenticator can register on
 * each stack. A parameterised table runs PIN attempts in order against one phone's pairing fields.
 * Two fixture tests cover pairings kept per radio and opening an authenticator before and after
 * the API is loaded.
 */
#include <gmock/gmock.h>

#include "SimAirFixture.h"
#include "core/qmbErrors.h"
#include "stack/qmbAPI.h"
#include "stack/qmbAuthenticator.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// phoneFields is spliced into the phone's JSON object after its address, so it must be one or more
// fields without a trailing comma.
struct PairingCase {
  const char* phoneFields;
  std::vector<std::pair<std::string, std::int32_t>> attempts;  // PIN, result
};

class SimPairingTest : public SimAirFixture, public ::testing::WithParamInterface<PairingCase> {};

TEST_P(SimPairingTest, AnswersAsThePhoneIsScripted) {
  Install(std::string(R"js({"radios": [{ "stack": "Microsoft", "address": "(00:11:22:33:44:55)" }],
                          "phones": [{ "address": "(00:00:00:00:00:01)", )js") +
          GetParam().phoneFields + "}]}");
  auto radio = Radio(baMicrosoft);
  // All attempts go to the same radio in order, so each sees the pairing state the earlier ones
  // left.
  for (const auto& [pin, result] : GetParam().attempts) {
    SCOPED_TRACE(pin);
    EXPECT_EQ(radio->Pair(Address("(00:00:00:00:00:01)"), pin), result);
  }
}

// A phone without a pin accepts any PIN, and a second attempt on a phone already paired reports
// QMB_ALREADY_PAIRED whatever PIN it carries.
INSTANTIATE_TEST_SUITE_P(
    Table, SimPairingTest,
    ::testing::Values(
        PairingCase{R"js("pin": "1234")js",
                    {{"0000", QMB_AUTHENTICATION_FAILED},
                     {"1234", QMB_SUCCESS},
                     {"1234", QMB_ALREADY_PAIRED}}},
        PairingCase{R"js("name": "no PIN")js",
                    {{"9999", QMB_SUCCESS}, {"0000", QMB_ALREADY_PAIRED}}},
        PairingCase{R"js("pairing": "refuse")js", {{"1234", QMB_ACCESS_DENIED}}},
        PairingCase{R"js("pairing": "cancel", "pin": "1")js", {{"1", QMB_CANCELLED_BY_USER}}},
        PairingCase{R"js("present": [[5, null]])js", {{"1234", QMB_INTERNAL_ERROR}}}));

TEST_F(SimAirFixture, UnpairForgetsOnlyWhatThisRadioKnows) {
  Install(R"js({"radios": [
      { "stack": "Microsoft", "address": "(00:11:22:33:44:55)" },
      { "stack": "WidComm", "address": "(00:11:22:33:44:66)" } ],
    "phones": [ { "address": "(00:00:00:00:00:01)" }, { "address": "(00:00:00:00:00:02)" } ]})js");
  auto microsoft = Radio(baMicrosoft);
  auto widComm = Radio(baWidComm);
  const TqmbBdAddr paired = Address("(00:00:00:00:00:01)");
  const TqmbBdAddr found = Address("(00:00:00:00:00:02)");

  // Each radio keeps its own pairings. Unpairing on microsoft leaves widComm's pairing in place,
  // so widComm's next Pair reports already paired while microsoft can pair again.
  EXPECT_EQ(microsoft->Unpair(paired), QMB_INTERNAL_ERROR);
  EXPECT_EQ(microsoft->Pair(paired, "1"), QMB_SUCCESS);
  EXPECT_EQ(widComm->Pair(paired, "1"), QMB_SUCCESS);
  EXPECT_EQ(microsoft->Unpair(paired), QMB_SUCCESS);
  EXPECT_EQ(microsoft->Pair(paired, "1"), QMB_SUCCESS);
  EXPECT_EQ(widComm->Pair(paired, "1"), QMB_ALREADY_PAIRED);

  // Before any inquiry, Unpair of the second phone fails. After a 1.28 s inquiry has found it,
  // Unpair succeeds even though that phone was never paired.
  EXPECT_EQ(widComm->Unpair(found), QMB_INTERNAL_ERROR);
  StartInquiry(baWidComm, 1);
  loop.advance(Milliseconds(1280));
  EXPECT_EQ(widComm->Unpair(found), QMB_SUCCESS);
}

TEST_F(SimAirFixture, AStackThatIsNotLoadedRefusesTheAuthenticatorExceptToshiba) {
  Install(R"js({"radios": [
      { "stack": "BlueSoleil", "address": "(00:11:22:33:44:00)" },
      { "stack": "Microsoft", "address": "(00:11:22:33:44:55)" },
      { "stack": "Toshiba", "address": "(00:11:22:33:44:77)" },
      { "stack": "WidComm", "address": "(00:11:22:33:44:66)" } ], "phones": []})js");
  const struct {
    TqmbBluetoothApi stack;
    std::int32_t unloaded;
  } cases[] = {{baBlueSoleil, QMB_AUTHENTICATOR_UNABLE_REGISTER},
               {baMicrosoft, QMB_AUTHENTICATOR_UNABLE_REGISTER},
               {baToshiba, QMB_SUCCESS},
               {baWidComm, QMB_AUTHENTICATOR_UNABLE_REGISTER}};
  for (const auto& c : cases) {
    SCOPED_TRACE(qmbStackName(c.stack));
    TqmbBluetoothRadio radio;
    radio.Api = c.stack;
    TqmbAuthenticator authenticator;
    authenticator.SetRadio(&radio);
    // Before Load only Toshiba opens. api is declared inside the loop, so each case loads its own,
    // after which every stack opens.
    EXPECT_EQ(authenticator.Open(), c.unloaded);
    authenticator.Close();
    TqmbAPI api;
    ASSERT_EQ(api.Load(), QMB_SUCCESS);
    EXPECT_EQ(authenticator.Open(), QMB_SUCCESS);
    authenticator.Close();
  }
}

}  // namespace
}  // namespace olvenar::testing
