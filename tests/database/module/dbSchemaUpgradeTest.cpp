// The upgrade of databases that an older program made, and the index statistics.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "CampaignFixture.h"
#include "ServerFixture.h"
#include "dbSchemaUpgrade.h"
#include "dbStatement.h"

namespace olvenar::testing {

using namespace db;

namespace {

using namespace std::chrono_literals;

// Passed to CreateDatabase and ServedDatabase to make a database of the first version.
constexpr const char* kVersion1Schema = OLVENAR_VERSION1_TEST_SCHEMA;

// Reads the first column of the first row as a 64-bit integer; the query must return at least one
// row, because the result of Next() is dereferenced without a check.
std::int64_t Count(Transaction& transaction, const std::string& query) {
  Statement statement(transaction, query);
  return statement.Open().Next()->Get<std::int64_t>(std::size_t{0});
}

// The name is pasted between quotes into the query, so it must match RDB$INDEX_NAME exactly as
// stored; the result is true only when exactly one index has it.
bool IndexExists(Transaction& transaction, const std::string& name) {
  return Count(transaction,
               "select count(*) from RDB$INDICES where RDB$INDEX_NAME = '" + name + "'") == 1;
}

DeviceSighting Sighting(const std::string& mac, std::int32_t campaign) {
  return DeviceSighting{mac, "Phone", 0x5A020C, "", "", campaign, kRadio};
}

// A database made by the schema of the first version, before versions were kept.
class SchemaUpgradeTest : public ::testing::Test {
 protected:
  // Each test gets a fresh version-1 database in its own temporary folder, which TearDown drops.
  void SetUp() override { CreateDatabase(settings, kVersion1Schema); }
  void TearDown() override { Connection(settings).Drop(); }

  TempFolder folder;
  ConnectionSettings settings = LocalSettings(folder.Path() / "old.fdb");
};

TEST_F(SchemaUpgradeTest, AVersion1DatabaseGetsTheIndexesAndProceduresAndKeepsItsRows) {
  Connection connection(settings);
  Transaction transaction(connection);
  EXPECT_EQ(SchemaVersion(transaction), 1);
  const std::int32_t campaign = AddCampaign(transaction, FileCampaign("Old"));
  // One phone is served and a second gets a coupon drawn but never booked, so the upgrade meets
  // existing rows of both kinds.
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign)), dsAccepted);
  SetDevice(transaction, Phone(1), campaign, 0, kRadio);
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(2), campaign)), dsAccepted);
  GenCouponCode(transaction, Phone(2));
  transaction.Commit();

  UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT);

  // The transaction committed before the upgrade is used again to read the new state.
  EXPECT_EQ(SchemaVersion(transaction), kSchemaVersion);
  EXPECT_TRUE(IndexExists(transaction, "PROCESSED_DEVICES_CAMPAIGNS_IDX"));
  // Phone(1)'s served row survived the upgrade, so a new sighting finds it already served.
  EXPECT_EQ(CheckDevice(transaction, Sighting(Phone(1), campaign)), dsAlreadyServed);
  // The procedure's body of this version: a radio's busy phones lose their drawn coupons too.
  UnlockAllDevices(transaction, kRadio);
  EXPECT_EQ(Count(transaction, "select count(*) from PENDING_COUPONS"), 0);
}

TEST_F(SchemaUpgradeTest, AnUpgradeCutShortIsCompletedAndAFinishedOneIsNotRepeated) {
  Connection connection(settings);
  UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT);
  Transaction transaction(connection);
  // The indexes plus procedures after a full upgrade; the later upgrades must leave this total
  // unchanged, proving they create no duplicates.
  const std::int64_t objects = Count(transaction, "select count(*) from RDB$INDICES") +
                               Count(transaction, "select count(*) from RDB$PROCEDURES");
  // Everything was made, but the version was never recorded.
  transaction.ExecuteImmediate("delete from SCHEMA_VERSION");
  transaction.Commit();

  // The first call completes the cut-short upgrade by recording the version. The second finds the
  // database current and does nothing, so exactly one version row remains.
  UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT);
  UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT);

  EXPECT_EQ(SchemaVersion(transaction), kSchemaVersion);
  EXPECT_EQ(Count(transaction, "select count(*) from SCHEMA_VERSION"), 1);
  EXPECT_EQ(Count(transaction, "select count(*) from RDB$INDICES") +
                Count(transaction, "select count(*) from RDB$PROCEDURES"),
            objects);
}

TEST_F(SchemaUpgradeTest, WaitsForAnotherProgramThatIsUpgradingTheSameDatabase) {
  Connection connection(settings);
  UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT);
  Transaction transaction(connection);
  transaction.ExecuteImmediate("delete from SCHEMA_VERSION");
  transaction.Commit();
  // The other program's claim: the new version's row, not committed while it works.
  Connection other(settings);
  // The claim transaction stays open, so its inserted version row holds a lock that UpgradeSchema
  // on the other connection has to wait for.
  Transaction claim(other);
  claim.ExecuteImmediate("insert into SCHEMA_VERSION values (" + std::to_string(kSchemaVersion) +
                         ")");

  const std::string refusal =
      MessageOf([&] { UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT, 300ms); });
  EXPECT_NE(refusal.find("Cannot bring the database " + settings.Path +
                         " up to date: another program has been upgrading it"),
            std::string::npos)
      << refusal;

  std::future<void> waiting = std::async(
      std::launch::async, [&] { UpgradeSchema(connection, OLVENAR_SCHEMA_SCRIPT, 30s); });
  // Half a second later the upgrade with a 30 s wait is still blocked; committing the claim lets
  // it finish, and get() rethrows any exception it raised.
  EXPECT_EQ(waiting.wait_for(500ms), std::future_status::timeout);
  claim.Commit();
  waiting.get();
  EXPECT_EQ(SchemaVersion(transaction), kSchemaVersion);
}

TEST_F(SchemaUpgradeTest, AnUnreadableScriptIsReported) {
  Connection connection(settings);
  const std::string message =
      MessageOf([&] { UpgradeSchema(connection, folder.Path() / "missing.sql"); });
  // A version-1 database needs the upgrade, so the script is read, and the missing file is named
  // by its full path in the message.
  EXPECT_EQ(message, "Cannot bring the database " + settings.Path +
                         " up to date: cannot read the script " +
                         (folder.Path() / "missing.sql").string());
}

TEST(SchemaUpgradeServerTest, TwoProgramsOpeningAnOldServerDatabaseAtOnceBothGoOn) {
  // Skips with the reason ServerMissing gives when no server answers.
  if (const std::string missing = ServerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  TempFolder folder;
  const ConnectionSettings settings = ServedDatabase(folder.Path() / "old.fdb", kVersion1Schema);
  {
    Connection first(settings);
    Connection second(settings);
    // Both connections upgrade the same old database at once; both calls must return, and only one
    // version row may result.
    std::thread other([&] { UpgradeSchema(second, OLVENAR_SCHEMA_SCRIPT); });
    UpgradeSchema(first, OLVENAR_SCHEMA_SCRIPT);
    other.join();
    Transaction transaction(first);
    EXPECT_EQ(SchemaVersion(transaction), kSchemaVersion);
    EXPECT_EQ(Count(transaction, "select count(*) from SCHEMA_VERSION"), 1);
    EXPECT_TRUE(IndexExists(transaction, "PROCESSED_DEVICES_CAMPAIGNS_IDX"));
  }
  // The database is dropped only after the block has destroyed both connections.
  Connection(settings).Drop();
}

using NewDatabaseTest = CampaignDatabaseTest;

TEST_F(NewDatabaseTest, ANewDatabaseIsOfTheCurrentVersionAndNeedsNoUpgrade) {
  EXPECT_EQ(SchemaVersion(transaction), kSchemaVersion);
  // No script is read for a database that is up to date.
  UpgradeSchema(connection, "/nonexistent/olvenar.sql");
}

TEST_F(NewDatabaseTest, StatisticsMadeOnEmptyTablesAreRefreshed) {
  const std::int32_t campaign = AddFileCampaign("Counted");
  for (int phone = 1; phone <= 4; ++phone)
    Serve(Phone(phone), campaign, 0);
  transaction.Commit();
  // The selectivity in thousandths: 1 / distinct keys.
  const auto stored = [&] {
    const std::int64_t value =
        Count(transaction,
              "select cast(RDB$STATISTICS * 1000 as integer) from RDB$INDICES"
              " where RDB$INDEX_NAME = 'PROCESSED_DEVICES_IDX'");
    transaction.Commit();
    return value;
  };
  // Statistics computed when the table was empty are zero.
  ASSERT_EQ(stored(), 0);

  // Recomputes the selectivity from the four served phones: 1 / 4 is 0.25, which is 250 in
  // thousandths.
  RefreshIndexStatistics(connection);

  EXPECT_EQ(stored(), 250);  // four phones
}

}  // namespace
}  // namespace olvenar::testing
