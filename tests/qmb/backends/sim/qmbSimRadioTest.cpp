/*
 * Checks the simulated radios that an installed TqmbSimAir puts behind each Bluetooth stack. Tests
 * cover presence timelines scaled by timeScale, stack-change messages, stack loading in TqmbAPI,
 * and inquiries with their timing, results, failures and cancellation. They also cover the
 * per-radio cache of remote names and classes, setting the local name, and per-air install and
 * uninstall. Time moves only through the fixture's loop, so each check sits at an exact
 * millisecond of simulated air time.
 */
#include <gmock/gmock.h>

#include "SimAirFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbMessages.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;

class SimRadioTest : public SimAirFixture {};

// The scenario is installed at 1000 ms, and presence is counted from then. timeScale 0.5 turns
// [10, 20] s into 5000 to 9999 ms of air time and [30, null] into 15000 ms onward.
TEST_F(SimRadioTest, PresenceCountsFromInstallationStretchedByTimeScale) {
  loop.advance(Milliseconds(1000));
  Install(R"js({"timeScale": 0.5, "radios": [
    { "stack": "Toshiba", "address": "(00:11:22:33:44:55)", "name": "Hall",
      "present": [[10, 20], [30, null]] } ]})js");
  auto radio = Radio(baToshiba);
  struct Moment {
    std::int64_t airMs;
    bool usable;
  };
  // The moments probe both edges: a window's start is inside it and its end is outside.
  for (const Moment moment : {Moment{4999, false}, Moment{5000, true}, Moment{9999, true},
                              Moment{10000, false}, Moment{15000, true}, Moment{99000, true}}) {
    // Each advance covers the gap from the loop's elapsed time to 1000 ms plus the moment's air
    // time.
    loop.advance(Milliseconds(1000 + moment.airMs - loop.elapsedMs()));
    SCOPED_TRACE(moment.airMs);
    EXPECT_EQ(radio->IsUsable(), moment.usable);
    EXPECT_EQ(radio->LocalAddress().has_value(), moment.usable);
    EXPECT_EQ(radio->LocalName().has_value(), moment.usable);
  }
  EXPECT_EQ(qmbAddressToString(*radio->LocalAddress()), "(00:11:22:33:44:55)");
  EXPECT_EQ(radio->LocalName(), "Hall");
}

TEST_F(SimRadioTest, PostsStackChangesAtTheTimelineEdgesWhileOpen) {
  Install(R"js({"radios": [{ "stack": "Microsoft", "address": "(00:11:22:33:44:55)",
                           "present": [[0, 10], [10, 20], [30, 40]] }]})js");
  std::vector<std::string> events;
  auto loaderSink = TqmbSink::Create([&](const TqmbMessage& m) {
    EXPECT_EQ(m.Msg, QMB_STACK_CHANGED);
    events.push_back(std::to_string(m.WParam) + " " + std::to_string(m.LParam) + " @" +
                     std::to_string(loop.elapsedMs()));
  });
  auto radio = Radio(baMicrosoft);
  // Opened at 5 s inside the first span, so its start posts nothing. It closes at 35 s, before the
  // edge at 40 s.
  loop.advance(Milliseconds(5000));
  radio->Open(baMicrosoft, loaderSink);
  loop.advance(Milliseconds(30000));
  radio->Close();
  loop.advance(Milliseconds(30000));
  // Touching windows make one span; the edge at 40 s comes after Close.
  EXPECT_THAT(events, ElementsAre("2 0 @20000", "2 1 @30000"));
}

TEST_F(SimRadioTest, TheLoaderFollowsARadioPluggedInAndOut) {
  Install(R"js({"radios": [
    { "stack": "Microsoft", "address": "(00:11:22:33:44:55)", "present": [[0, 10]] },
    { "stack": "WidComm", "address": "(00:11:22:33:44:66)", "present": [[5, null]] } ]})js");
  // Stacks is a bitmask of the stacks whose radios are present. OnChanged fires once at 5 s, when
  // WidComm arrives, and once at 10 s, when Microsoft leaves.
  TqmbAPI api;
  int changes = 0;
  api.OnChanged = [&](TObject*) { ++changes; };
  ASSERT_EQ(api.Load(), QMB_SUCCESS);
  EXPECT_EQ(api.Stacks(), 1 << baMicrosoft);
  loop.advance(Milliseconds(5000));
  EXPECT_EQ(api.Stacks(), (1 << baMicrosoft) | (1 << baWidComm));
  loop.advance(Milliseconds(5000));
  EXPECT_EQ(api.Stacks(), 1 << baWidComm);
  EXPECT_EQ(changes, 2);
  api.Unload();
}

// Phones placed around an inquiry of length 8 that runs from 0 to 5.12 s at time scale 0.5.
constexpr const char* kInquiryScenario = R"js({"timeScale": 0.5, "radios": [
    { "stack": "Microsoft", "address": "(00:11:22:33:44:55)" },
    { "stack": "WidComm", "address": "(00:11:22:33:44:66)" } ],
  "phones": [
    { "address": "(00:00:00:00:00:01)", "name": "Arrives during", "class": "0x5A020C",
      "present": [[2, 100]] },
    { "address": "(00:00:00:00:00:02)", "name": "Leaves during", "present": [[0, 10]] },
    { "address": "(00:00:00:00:00:03)", "name": "Other radio only", "seenBy": ["WidComm"] },
    { "address": "(00:00:00:00:00:04)", "class": 5243404 } ]})js";

// Length 8 is 8 units of 1.28 s, which is 10.24 s, halved by timeScale to 5120 ms. Phone 1 arrives
// at 1 s; phone 2 leaves at 5 s, just before the inquiry ends; phone 3 is seen only by WidComm.
TEST_F(SimRadioTest, InquiryLastsItsLengthAndFindsThePhonesInRangeWhenItEnds) {
  Install(kInquiryScenario);
  auto outcome = StartInquiry(baMicrosoft, 8);
  loop.advance(Milliseconds(5119));
  EXPECT_FALSE(outcome->Done);
  loop.advance(Milliseconds(1));
  ASSERT_TRUE(outcome->Done);
  EXPECT_EQ(outcome->AtMs, 5120);
  // The result lists only the phones present when the inquiry ends.
  EXPECT_THAT(*outcome->Addresses,
              ElementsAre(Address("(00:00:00:00:00:01)"), Address("(00:00:00:00:00:04)")));
}

TEST_F(SimRadioTest, OnlyPhonesAnInquiryOfThisRadioFoundHaveANameAndClass) {
  Install(kInquiryScenario);
  auto microsoft = Radio(baMicrosoft);
  const TqmbBdAddr arriving = Address("(00:00:00:00:00:01)");
  const TqmbBdAddr nameless = Address("(00:00:00:00:00:04)");
  EXPECT_EQ(microsoft->RemoteName(arriving), std::nullopt);
  EXPECT_EQ(microsoft->RemoteClass(arriving), std::nullopt);
  // The third argument asks for the cached list, which comes back at once and is empty before any
  // inquiry.
  auto knownBefore = StartInquiry(baMicrosoft, 8, true);
  EXPECT_TRUE(knownBefore->Done);
  EXPECT_THAT(*knownBefore->Addresses, ElementsAre());

  StartInquiry(baMicrosoft, 8);
  loop.advance(Milliseconds(5120));
  EXPECT_EQ(microsoft->RemoteName(arriving), "Arrives during");
  EXPECT_EQ(microsoft->RemoteClass(arriving), 0x5A020Cu);
  // A phone without a name gives an empty string rather than nullopt once found. Its class, given
  // in decimal as 5243404, is 0x50020C.
  EXPECT_EQ(microsoft->RemoteName(nameless), "");
  EXPECT_EQ(microsoft->RemoteClass(nameless), 0x50020Cu);
  // The cache belongs to the radio that inquired; WidComm knows nothing of the phone.
  EXPECT_EQ(Radio(baWidComm)->RemoteName(arriving), std::nullopt);

  // The cache answers at once, even for phones no longer in range.
  loop.advance(Milliseconds(60000));
  auto knownAfter = StartInquiry(baMicrosoft, 8, true);
  // 5120 + 60000 = 65120. Phone 1 left at 50 s, yet the cache still lists it.
  EXPECT_EQ(knownAfter->AtMs, 65120);
  EXPECT_THAT(*knownAfter->Addresses, ElementsAre(arriving, nameless));
}

TEST_F(SimRadioTest, AStopRequestEndsTheInquiryWithoutResult) {
  Install(kInquiryScenario);
  auto outcome = StartInquiry(baMicrosoft, 8);
  loop.advance(Milliseconds(1000));
  // Stopping the worker ends the pending inquiry at 1000 ms without addresses.
  workerStop.request_stop();
  loop.runUntilIdle();
  ASSERT_TRUE(outcome->Done);
  EXPECT_EQ(outcome->AtMs, 1000);
  EXPECT_EQ(outcome->Addresses, std::nullopt);
}

struct InquiryFailure {
  const char* radioFields;
  std::int64_t startAtMs;
  // The moment a failed inquiry is answered, in loop milliseconds.
  std::int64_t answeredAtMs;  // -1: the inquiry succeeds
};

class SimInquiryFailureTest : public SimAirFixture,
                              public ::testing::WithParamInterface<InquiryFailure> {};

// No timeScale is given here, so length 1 takes 1280 ms.
TEST_P(SimInquiryFailureTest, FailsAsTheRadioTimelineSays) {
  Install(std::string(
              R"js({"radios": [{ "stack": "BlueSoleil", "address": "(00:11:22:33:44:55)", )js") +
          GetParam().radioFields + "}]}");
  loop.advance(Milliseconds(GetParam().startAtMs));
  auto outcome = StartInquiry(baBlueSoleil, 1);
  loop.advance(Milliseconds(1280));
  ASSERT_TRUE(outcome->Done);
  if (GetParam().answeredAtMs < 0) {
    EXPECT_TRUE(outcome->Addresses.has_value());
  } else {
    EXPECT_EQ(outcome->Addresses, std::nullopt);
    EXPECT_EQ(outcome->AtMs, GetParam().answeredAtMs);
  }
}

// A radio that leaves during the inquiry fails at its end, 1280 ms. A radio absent at the start
// fails at once. An inquiry started inside an inquiryFails window fails, and the failure is
// reported at the normal end: 999 + 1280 = 2279 ms. Starting at 1000 ms, the window's end,
// succeeds.
INSTANTIATE_TEST_SUITE_P(
    Table, SimInquiryFailureTest,
    ::testing::Values(InquiryFailure{R"js("present": [[0, 1]])js", 0, 1280},
                      InquiryFailure{R"js("present": [[1, null]])js", 0, 0},
                      InquiryFailure{R"js("inquiryFails": [[0, 1]])js", 999, 2279},
                      InquiryFailure{R"js("inquiryFails": [[0, 1]])js", 1000, -1}));

// Length 2 takes 2560 ms. The inquiry at 0 finds the one phone. The one at 5000 ms is cancelled
// and posts nothing. The one at 10000 ms starts in the failure window and is reported at 12560 ms.
TEST_F(SimRadioTest, AsynchronousInquiryPostsItsResultUnlessCancelled) {
  Install(R"js({"radios": [{ "stack": "WidComm", "address": "(00:11:22:33:44:55)",
                           "inquiryFails": [[10, 20]] }],
              "phones": [{ "address": "(00:00:00:00:00:01)" }]})js");
  auto radio = Radio(baWidComm);
  std::vector<std::string> replies;
  auto sink = TqmbSink::Create([&](const TqmbMessage& m) {
    ASSERT_EQ(m.Msg, QMB_WIDCOMM_DISCOVERY_RESULT);
    auto found = std::any_cast<std::shared_ptr<std::vector<TqmbBdAddr>>>(m.Data);
    replies.push_back((found ? std::to_string(found->size()) + " found" : "failed") + " @" +
                      std::to_string(loop.elapsedMs()));
  });
  ASSERT_EQ(radio->StartInquiry(2, sink), QMB_SUCCESS);
  loop.advance(Milliseconds(5000));
  ASSERT_EQ(radio->StartInquiry(2, sink), QMB_SUCCESS);
  radio->CancelInquiry(sink);
  loop.advance(Milliseconds(5000));
  ASSERT_EQ(radio->StartInquiry(2, sink), QMB_SUCCESS);
  loop.advance(Milliseconds(5000));
  EXPECT_THAT(replies, ElementsAre("1 found @2560", "failed @12560"));
}

TEST_F(SimRadioTest, LibraryDiscoveriesOnBothKindsOfStackFindThePhones) {
  Install(kInquiryScenario);
  TqmbAPI api;
  ASSERT_EQ(api.Load(), QMB_SUCCESS);
  std::vector<std::string> completions;
  TqmbBluetoothDiscovery microsoft;
  TqmbBluetoothDiscovery widComm;
  for (TqmbBluetoothDiscovery* discovery : {&microsoft, &widComm}) {
    discovery->OnDiscoveryComplete = [&](TObject*, TqmbBluetoothRadio* radio,
                                         TqmbBluetoothDevices* devices) {
      std::string found =
          std::string(qmbStackName(radio->Api)) + " @" + std::to_string(loop.elapsedMs()) + ":";
      for (int index = 0; devices != nullptr && index < devices->Count(); ++index) {
        found += " " + devices->Items(index)->Address();
      }
      completions.push_back(found);
    };
  }
  TqmbBluetoothRadio radio;
  radio.Api = baMicrosoft;
  ASSERT_EQ(microsoft.Discover(&radio, 8, false), QMB_SUCCESS);
  radio.Api = baWidComm;
  // Length 4 at timeScale 0.5 ends at 2560 ms. At that point phone 2 has not yet left, and phone 3
  // is visible to WidComm, so all four phones are found. Microsoft's length 8 ends at 5120 ms.
  ASSERT_EQ(widComm.Discover(&radio, 4, false), QMB_SUCCESS);
  loop.advance(Milliseconds(6000));
  EXPECT_THAT(completions, ElementsAre("WidComm @2560: (00:00:00:00:00:01) (00:00:00:00:00:02) "
                                       "(00:00:00:00:00:03) (00:00:00:00:00:04)",
                                       "Microsoft @5120: (00:00:00:00:00:01) (00:00:00:00:00:04)"));
  api.Unload();
}

TEST_F(SimRadioTest, SettingTheNameNeedsAPresentRadioThatAllowsIt) {
  Install(R"js({"radios": [
    { "stack": "Microsoft", "address": "(00:11:22:33:44:55)", "name": "Old", "present": [[0, 10]] },
    { "stack": "WidComm", "address": "(00:11:22:33:44:66)", "name": "Fixed", "setNameFails": true } ]})js");
  auto microsoft = Radio(baMicrosoft);
  auto widComm = Radio(baWidComm);
  EXPECT_TRUE(microsoft->SetLocalName("Hall ☕"));
  EXPECT_EQ(microsoft->LocalName(), "Hall ☕");
  EXPECT_FALSE(widComm->SetLocalName("New"));
  EXPECT_EQ(widComm->LocalName(), "Fixed");
  // At 10 s the Microsoft radio's window ends, so setting its name fails. The WidComm radio
  // refuses any name through setNameFails and keeps "Fixed".
  loop.advance(Milliseconds(10000));
  EXPECT_FALSE(microsoft->SetLocalName("Gone"));
}

// Each air registers backends only for its own stacks. Uninstall removes only this air's, and
// destroying the other air removes the Toshiba backend. BlueSoleil was never installed, so its
// lookup gives nullptr.
TEST_F(SimRadioTest, InstallServesEachRadioAndUninstallTakesOnlyItsOwnBack) {
  auto other = std::make_shared<TqmbSimAir>(
      R"js({"radios": [{ "stack": "Toshiba", "address": "(00:11:22:33:44:77)" }]})js", "");
  other->Install();
  Install(R"js({"radios": [
    { "stack": "Microsoft", "address": "(00:11:22:33:44:55)" },
    { "stack": "WidComm", "address": "(00:11:22:33:44:66)" } ]})js");
  auto toshiba = qmbStackBackend(baToshiba);
  EXPECT_EQ(qmbAddressToString(*Radio(baWidComm)->LocalAddress()), "(00:11:22:33:44:66)");
  EXPECT_EQ(qmbStackBackend(baBlueSoleil), nullptr);
  air->Uninstall();
  EXPECT_EQ(qmbStackBackend(baMicrosoft), nullptr);
  EXPECT_EQ(qmbStackBackend(baWidComm), nullptr);
  EXPECT_EQ(qmbStackBackend(baToshiba), toshiba);
  other.reset();
  EXPECT_EQ(qmbStackBackend(baToshiba), nullptr);
}

}  // namespace
}  // namespace olvenar::testing
