// The sender controller when the campaign database goes out of reach: the controller reaches a
// database on the loopback server through a proxy that the test cuts, as a server restart cuts
// the connection, and restores.
#include <gmock/gmock.h>

#include <QFile>
#include <memory>
#include <string>

#include "LoopbackProxyFixture.h"
#include "ServerFixture.h"
#include "outcomeJournal.h"
#include "senderControllerFixture.h"

namespace olvenar::testing {
namespace {

using namespace olvenar::db;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reroutes the fixture's database so the test reads and writes the served database directly, while
// the controller reaches it only through the proxy. Cutting the proxy therefore takes the database
// away from the controller but not from the test's own checks.
class SenderControllerOutageTest : public SenderControllerTest {
 protected:
  void SetUp() override {
    // Tests are skipped, with the reason, when no database server is available.
    if (const std::string missing = ServerMissing(); !missing.empty()) GTEST_SKIP() << missing;
    const ConnectionSettings direct = ServedDatabase(folder.Path() / "served.fdb");
    ConnectionSettings throughProxy = direct;
    // Only the server part differs: the controller's connection points at the proxy's port on the
    // loopback address.
    throughProxy.Server = "127.0.0.1/" + std::to_string(proxy.Port());
    served = std::make_unique<Connection>(direct);
    servedTransaction = std::make_unique<Transaction>(*served);
    reached = std::make_unique<Connection>(throughProxy);
    reachedTransaction = std::make_unique<Transaction>(*reached);
    // CountRows, AddCampaign and the other helpers now use the direct transaction; the controller
    // built later in InstallAir uses the proxied one.
    database = servedTransaction.get();
    controllerTransaction = reachedTransaction.get();
  }

  void TearDown() override {
    // The base TearDown destroys the controller first, while its transaction still exists;
    // transactions then go before their connections.
    SenderControllerTest::TearDown();
    reachedTransaction.reset();
    reached.reset();
    servedTransaction.reset();
    // served is null when SetUp skipped the test.
    if (served) served->Drop();
  }

  // A radio writes "Busy" each time it finishes a cycle and sleeps, so this counts completed
  // cycles.
  int Sleeps() const {
    const auto& actions = view.actions.at(qmb::baMicrosoft);
    return static_cast<int>(std::count(actions.begin(), actions.end(), Q("Busy")));
  }

  LoopbackProxy proxy{ServerPort()};
  // The test's own look at the database, and the controller's way to it through the proxy.
  std::unique_ptr<Connection> served;
  std::unique_ptr<Transaction> servedTransaction;
  std::unique_ptr<Connection> reached;
  std::unique_ptr<Transaction> reachedTransaction;
};

TEST_F(SenderControllerOutageTest, RefusesPhonesUntilTheDatabaseIsBackAndThenBooksWhatEnded) {
  const std::int32_t campaign = AddCampaign(*database, FileCampaign("Spring offer"));
  database->Commit();
  UseQuickSettings(5);
  // The second phone comes along after the first cycle's search.
  InstallAir(AcceptingPhone(1) + R"js(, {"present": [[4, null]], )js" +
             AcceptingPhone(2).substr(1));
  controller->acSenderStart();
  ASSERT_TRUE(
      Reach([&] { return !view.Rows().empty() && view.Rows().front().Status == Q("Sending"); }));

  // The cut comes while phone 1 is still being pushed, so its outcome cannot be booked.
  proxy.Cut();
  ASSERT_TRUE(Reach([&] { return view.Rows().front().Status == Q("Success"); }));
  EXPECT_FALSE(controller->DatabaseUp());
  // The outcome is held in memory and written to the journal file, so it survives a stop.
  EXPECT_EQ(controller->UnbookedOutcomes(), 1);
  EXPECT_TRUE(QFile::exists(OutcomeJournalPath())) << "a stop now would keep the outcome";
  EXPECT_EQ(view.senderStatus,
            Q("The database cannot be reached: phones are served again once it is back"));
  EXPECT_EQ(view.Action(qmb::baMicrosoft), Q("Waiting for the Database"));
  ASSERT_EQ(view.databaseStates.size(), 1u);
  EXPECT_TRUE(view.databaseStates[0].first);
  EXPECT_TRUE(view.databaseStates[0].second.startsWith(view.senderStatus + Q(": ")))
      << view.databaseStates[0].second.toStdString();

  // Another cycle and several attempts to reach the database: the second phone is refused,
  // without a row.
  const std::int64_t cutAt = loop.elapsedMs();
  // 20 virtual seconds cover another search cycle and several reconnect attempts.
  ASSERT_TRUE(Reach([&] { return loop.elapsedMs() > cutAt + 20000; }));
  EXPECT_THAT(view.Rows(), IsEmpty());
  EXPECT_THAT(folder.Files("inbox/2"), IsEmpty());
  EXPECT_EQ(Sleeps(), 0) << "the radio waits for the database instead";
  EXPECT_EQ(view.databaseStates.size(), 1u) << "one report per outage";
  EXPECT_THAT(view.reports, IsEmpty());

  proxy.Restore();
  // After the restore, the journalled outcome is booked into HISTORY and the journal file is
  // removed.
  ASSERT_TRUE(Reach([&] { return controller->DatabaseUp(); }));
  EXPECT_EQ(controller->UnbookedOutcomes(), 0);
  EXPECT_FALSE(QFile::exists(OutcomeJournalPath()));
  EXPECT_EQ(CountRows("HISTORY"), 1);
  EXPECT_EQ(view.senderStatus, Q("Sender is now Running"));
  ASSERT_EQ(view.databaseStates.size(), 2u);
  EXPECT_EQ(view.databaseStates[1], std::make_pair(false, Q("The database can be reached again")));

  // The first cycle after the database returns serves phone 2, and its sleep marks that the cycle
  // is over.
  ASSERT_TRUE(Reach([&] { return Sleeps() == 1; }));
  EXPECT_THAT(folder.Files("inbox/2"), ElementsAre("offer.txt"));
  EXPECT_EQ(CountRows("HISTORY"), 2);
  EXPECT_EQ(CountRows("CAMPAIGN_LOCKS"), 0) << "the lock from before the outage is gone too";
  // Phone 1, booked from the journal, now counts as already served.
  EXPECT_EQ(CheckDevice(*database, Sighting(Phone(1), campaign)), dsAlreadyServed);
  database->Rollback();
  controller->acSenderStop();
  EXPECT_EQ(CountRows("BUSY_DEVICES"), 0);
  EXPECT_THAT(view.reports, IsEmpty());
}

TEST_F(SenderControllerOutageTest, AStopWhileTheDatabaseIsAwayLeavesNothingOnceItIsBack) {
  AddCampaign(*database, FileCampaign("Spring offer"));
  database->Commit();
  UseQuickSettings(5);
  InstallAir(AcceptingPhone(1));
  controller->acSenderStart();
  ASSERT_TRUE(
      Reach([&] { return !view.Rows().empty() && view.Rows().front().Status == Q("Sending"); }));
  proxy.Cut();
  ASSERT_TRUE(Reach([&] { return !controller->DatabaseUp(); }));
  // A stop while the database is away cannot release phone 1's lock and busy mark, so both rows
  // remain for now.
  controller->acSenderStop();
  EXPECT_EQ(view.Action(qmb::baMicrosoft), Q("Stopped"));
  EXPECT_EQ(CountRows("CAMPAIGN_LOCKS"), 1);
  EXPECT_EQ(CountRows("BUSY_DEVICES"), 1);

  proxy.Restore();
  // Once the database is back, the leftover lock and busy mark are cleared and the outcome held
  // from before the stop is booked.
  ASSERT_TRUE(Reach([&] { return controller->DatabaseUp(); }));
  EXPECT_EQ(view.senderStatus, Q("Sender has Stopped"));
  EXPECT_EQ(CountRows("CAMPAIGN_LOCKS"), 0);
  EXPECT_EQ(CountRows("BUSY_DEVICES"), 0);
  EXPECT_EQ(CountRows("HISTORY"), 1);
}

class SenderControllerJournalTest : public SenderControllerTest {};

TEST_F(SenderControllerJournalTest, TheStartBooksWhatAnEarlierRunCouldNot) {
  const std::int32_t campaign = AddFileCampaign("Spring offer");
  // Accepting phone 5 here leaves it marked busy, as an interrupted earlier run would.
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(5), campaign)), dsAccepted);
  transaction.Commit();
  const UnbookedOutcome elsewhere{"shop:/data/other.fdb", Phone(6), 1, 0, kRadio};
  {
    OutcomeJournal journal(OutcomeJournalPath());
    // connection.Name() matches this database, so the start books this entry; the other entry
    // names a different database.
    journal.Add({connection.Name(), Phone(5), campaign, 0, kRadio});
    journal.Add(elsewhere);
  }
  // With no phones, any booking can only come from the start itself.
  InstallAir("");

  controller->acSenderStart();
  EXPECT_EQ(CountRows("HISTORY"), 1);
  EXPECT_EQ(CheckDevice(transaction, Sighting(Phone(5), campaign)), dsAlreadyServed);
  transaction.Rollback();
  // A new instance reads the file, which shows the booked entry was removed from it.
  EXPECT_THAT(OutcomeJournal(OutcomeJournalPath()).Entries(), ElementsAre(elsewhere))
      << "another database's outcome waits for that database";
  EXPECT_THAT(view.reports, IsEmpty());
}

}  // namespace
}  // namespace olvenar::testing
