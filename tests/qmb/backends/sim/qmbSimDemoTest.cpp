/*
 * Loads the scenario file named by OLVENAR_DEMO_SCENARIO and checks its shape: two radios on fixed
 * stacks, twelve phones whose SDP records each parse to one service, how the push modes are spread
 * with a separate inbox per accepting phone, and when one visiting phone can be found. The air is
 * installed only for the timing part, after the scenario has been read.
 */
#include <gmock/gmock.h>

#include <map>
#include <set>

#include "SimAirFixture.h"
#include "stack/qmbSDPParser.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

TEST_F(SimAirFixture, TheDemoScenarioLoadsAndItsRecordsAreServices) {
  // Relative paths in the scenario resolve against BaseFolder, which must be the folder holding
  // the scenario file.
  air = std::make_unique<TqmbSimAir>(std::filesystem::path(OLVENAR_DEMO_SCENARIO));
  const TqmbSimScenario& scenario = air->Scenario();
  EXPECT_EQ(scenario.BaseFolder, std::filesystem::path(OLVENAR_DEMO_SCENARIO).parent_path());
  ASSERT_EQ(scenario.Radios.size(), 2u);
  EXPECT_EQ(scenario.Radios[0].Api, baMicrosoft);
  EXPECT_EQ(scenario.Radios[1].Api, baWidComm);
  EXPECT_EQ(scenario.Phones.size(), 12u);

  int withObjectPush = 0;
  for (const TqmbSimPhoneProfile& phone : scenario.Phones) {
    bool objectPush = false;
    // Every raw record must parse to exactly one SDP record and yield a service with a nonzero
    // channel. A phone counts once towards withObjectPush even if several of its records offer
    // object push, so 10 of the 12 phones offer it.
    for (const auto& record : phone.Records) {
      const TqmbSDPParser parser(record.data(), record.size());
      TqmbBluetoothService service;
      ASSERT_EQ(parser.Records().Count(), 1) << phone.Name;
      ASSERT_TRUE(qmbServiceFromRecord(*parser.Records().Items(0), service)) << phone.Name;
      EXPECT_NE(service.Channel, 0) << phone.Name;
      objectPush = objectPush || service.Uuid == QMB_OBEX_OBJECT_PUSH_UUID;
    }
    withObjectPush += objectPush ? 1 : 0;
  }
  EXPECT_EQ(withObjectPush, 10);

  // Most phones take what they are sent, each into its own inbox; one refuses the link, one
  // never answers and one forbids the push.
  std::map<TqmbSimPushMode, int> modes;
  std::set<std::filesystem::path> inboxes;
  for (const TqmbSimPhoneProfile& phone : scenario.Phones) {
    // Phones without a push profile are skipped, so the mode counts cover only 10 phones: 7 + 1 +
    // 1 + 1.
    if (!phone.Push) continue;
    ++modes[phone.Push->Mode];
    if (phone.Push->Mode == TqmbSimPushMode::Accept) {
      // Every accepting inbox sits directly under BaseFolder/inbox, and a set of size 7 for 7
      // accepting phones shows no two of them share one.
      EXPECT_EQ(phone.Push->Inbox.parent_path(), scenario.BaseFolder / "inbox") << phone.Name;
      inboxes.insert(phone.Push->Inbox);
    }
    if (phone.Push->Mode == TqmbSimPushMode::Respond) {
      EXPECT_EQ(phone.Push->PutResponse, 0xC3);
    }
  }
  EXPECT_EQ(modes, (std::map<TqmbSimPushMode, int>{{TqmbSimPushMode::Accept, 7},
                                                   {TqmbSimPushMode::Respond, 1},
                                                   {TqmbSimPushMode::Silent, 1},
                                                   {TqmbSimPushMode::Refuse, 1}}));
  EXPECT_EQ(inboxes.size(), 7u);

  // The visitor is in range from 20 s to 90 s.
  air->Install();
  const TqmbBdAddr visitor = Address("(B8:D7:AF:39:C0:48)");
  struct Moment {
    std::int64_t atMs;
    TqmbServiceSearch::Status result;
  };
  // 19999 fails, 20000 finds and 90000 fails again, so the window includes the 20 s mark and ends
  // before 90 s. Moments must stay in ascending order, because each step advances by the
  // difference from elapsedMs.
  for (const Moment moment :
       {Moment{19999, TqmbServiceSearch::ssFailed}, Moment{20000, TqmbServiceSearch::ssFound},
        Moment{90000, TqmbServiceSearch::ssFailed}}) {
    loop.advance(Milliseconds(moment.atMs - loop.elapsedMs()));
    EXPECT_EQ(Radio(baWidComm)->SearchServices(visitor, QMB_OBEX_OBJECT_PUSH_UUID).Result,
              moment.result)
        << moment.atMs;
  }
}

}  // namespace
}  // namespace olvenar::testing
