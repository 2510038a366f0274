// The whole marketing run through olvenar-headless: a fresh database with a file, a vCard and a
// promotion campaign, the simulated air of two radios, and what the phones and the database hold
// once the run has stopped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "CampaignFixture.h"
#include "DatabaseFixture.h"
#include "LoopbackProxyFixture.h"
#include "ServerFixture.h"
#include "contentPreparation.h"
#include "dbCampaigns.h"
#include "dbDeviceLists.h"
#include "dbStatement.h"
#include "headlessRunFixture.h"
#include "jpegCodec.h"

namespace olvenar::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Drives the headless sender as a child process against a temporary database and scenario file,
// then checks what it printed and what the database and the phones' inbox folders hold afterwards.
// HeadlessProcess starts the program with XDG_DATA_HOME and XDG_STATE_HOME pointed into the test
// folder, collects standard output and errors as they arrive, and counts outcome lines. The tests
// wait on it, call Terminate, and then call Finish to read the exit code. The fixture creates the
// database and writes kScenario in SetUp. Its helpers seed settings and three campaigns in one
// transaction that each test commits before the process starts, and Rows turns any select into
// strings so expectations compare text.
db::Bytes BytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

// A file that cannot be opened yields an empty stream, so the result is empty rather than an
// error, and the comparison with the expected bytes fails visibly.
db::Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Keeps the same length and byte values so the JPEG can be decoded and compared with
// PromotionJpeg; QByteArray copies the bytes into its own storage.
QByteArray AsQBytes(const db::Bytes& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

// Several packets' worth, with every byte value in it.
db::Bytes FileContent() {
  // i * 7 taken modulo 256 walks through all 256 values because 7 is odd. For example, i = 37
  // gives 259, which is stored as 3.
  db::Bytes bytes;
  for (int i = 0; i < 5000; ++i)
    bytes.push_back(static_cast<std::uint8_t>(i * 7));
  return bytes;
}

db::Bytes PictureContent() {
  // A 320x200 source at quality 90; the phones' copy is later checked to be 176x220, so both
  // dimensions must change on the way.
  QImage picture(320, 200, QImage::Format_RGB32);
  picture.fill(QColor(30, 120, 200));
  const QByteArray jpeg = EncodeJpeg(picture, 90);
  return {jpeg.begin(), jpeg.end()};
}

// Ids returned by AddCampaign, which the test uses to match HISTORY and PROCESSED rows; they are 0
// until the campaigns are added.
struct Campaigns {
  std::int32_t File = 0;
  std::int32_t VCard = 0;
  std::int32_t Promotion = 0;
};

// Files and what the run printed; one outcome line per finished push.
class HeadlessProcess {
 public:
  // Starts the program at once. The two XDG folders keep its data and state files inside folder,
  // where the tests later look under data/Olvenar and state/Olvenar.
  HeadlessProcess(const std::filesystem::path& folder, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QString::fromStdString((folder / "data").string()));
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       QString::fromStdString((folder / "state").string()));
    process_.setProcessEnvironment(environment);
    process_.start(QStringLiteral(OLVENAR_HEADLESS), arguments);
  }
  // A failed ASSERT returns before Terminate, so a run still going is killed here and awaited, so
  // that QProcess is not destroyed while running.
  ~HeadlessProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished();
    }
  }

  // Reads the output until it holds count outcome lines or the process ends.
  bool WaitForOutcomes(int count, std::chrono::seconds limit) {
    return WaitUntil([&] { return Outcomes() >= count; }, limit);
  }

  // Reads the output and the errors until done holds or the process ends.
  bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds limit) {
    // done is checked before any read, so a condition that already holds returns at once.
    // waitForReadyRead blocks for up to 1 s. The run counts as ended only when that wait times out
    // and the process has stopped, and one last Read drains what it left. The deadline is checked
    // between waits, so a call can overrun limit by about a second.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      const bool ended =
          !process_.waitForReadyRead(1000) && process_.state() == QProcess::NotRunning;
      Read();
      if (ended) break;
    }
    return done();
  }

  // The exit status once the process ended within the limit, else -1.
  int Finish(std::chrono::seconds limit) {
    // waitForFinished takes milliseconds, so 60 s becomes 60000. A timeout, a crash or a kill all
    // give -1, so only a normal exit yields its own code.
    if (!process_.waitForFinished(static_cast<int>(limit.count() * 1000))) return -1;
    Read();
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
  }

  void Terminate() { process_.terminate(); }
  const std::string& Output() const { return output_; }
  const std::string& Errors() const { return errors_; }

  // Lines "time radio phone text" whose text is the outcome of a push.
  int Outcomes() const {
    int count = 0;
    std::istringstream lines(output_);
    for (std::string line; std::getline(lines, line);) {
      // Takes the text after the last tab. A line without a tab makes rfind return npos, and npos
      // + 1 wraps to 0, so the whole line is compared. All of output_ is rescanned on every call.
      const std::string text = line.substr(line.rfind('\t') + 1);
      if (text == "Success" || text == "Rejected" || text == "Ignored") ++count;
    }
    return count;
  }

 private:
  // Appends whatever is buffered on both channels, so Output and Errors only ever grow; every wait
  // calls it, and Finish calls it once more after the exit.
  void Read() {
    output_ += process_.readAllStandardOutput().toStdString();
    errors_ += process_.readAllStandardError().toStdString();
  }

  // QProcess keeps standard output and standard error as separate channels by default, which is
  // why Read drains both.
  QProcess process_;
  std::string output_;
  std::string errors_;
};

class HeadlessRunTest : public ::testing::Test {
 protected:
  // PictureContent and PromotionJpeg need a QGuiApplication. It is created once per test binary,
  // on the offscreen platform unless one was already chosen, so no display is required. argc and
  // argv are static because the application keeps referring to them.
  static void SetUpTestSuite() {
    // The test paints promotion pictures as the program does.
    if (QCoreApplication::instance() == nullptr) {
      if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
      static int argc = 1;
      static char name[] = "headless_run_tests";
      static char* argv[] = {name, nullptr};
      static QGuiApplication application(argc, argv);
    }
  }

  // Each test gets a freshly created database built from the schema script, with the scenario file
  // written beside it, both inside its own folder.
  void SetUp() override {
    db::CreateDatabase(LocalSettings(Database()), OLVENAR_SCHEMA_SCRIPT);
    std::ofstream(folder.Path() / "scenario.json") << kScenario;
  }

  std::filesystem::path Database() const { return folder.Path() / "campaigns.fdb"; }

  QStringList Arguments() const {
    return {QStringLiteral("--database"), QString::fromStdString(Database().string()),
            QStringLiteral("--scenario"),
            QString::fromStdString((folder.Path() / "scenario.json").string())};
  }

  // Quick cycles; one failed push of a campaign lists the phone for it at once.
  static void UseQuickSettings(db::Transaction& transaction) {
    // Timeouts and retry counts of 1 keep every cycle to a few seconds. The update has no where
    // clause, so it sets every SETTINGS row.
    transaction.ExecuteImmediate(
        "update SETTINGS set SETTINGS_DISC_TIMEOUT = 1, SETTINGS_DELAY = 1, SETTINGS_SLEEP = 1, "
        "SETTINGS_CONNECT_TIMEOUT = 2, SETTINGS_REJECT_RETRY = 1, SETTINGS_IGNORE_RETRY = 1, "
        "SETTINGS_USE_BL = 1");
  }

  // Type 0 is the file campaign, 1 the vCard and 2 the promotion, the same values TypeText names
  // in the message strings tests.
  Campaigns AddCampaigns(db::Transaction& transaction) {
    Campaigns ids;
    db::CampaignRecord file = FileCampaign("Spring file");
    file.FileName = "offer.bin";
    file.Data = FileContent();
    ids.File = db::AddCampaign(transaction, file);

    db::CampaignRecord card = FileCampaign("Shop card");
    card.Type = 1;
    card.FileName = "shop.vcf";
    card.Data = BytesOf("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Shop\r\nEND:VCARD\r\n");
    ids.VCard = db::AddCampaign(transaction, card);

    db::CampaignRecord promotion = FileCampaign("Summer promotion");
    promotion.Type = 2;
    promotion.FileName = "promotion.jpg";
    promotion.Data = PictureContent();
    promotion.VAlign = 2;
    promotion.HAlign = 1;
    promotion.UseCoupon = 1;
    promotion.Message = "Show this at the till";
    promotion.FontName = "DejaVu Sans";
    promotion.FontSize = 10;
    promotion.FontStyle = 1;
    promotion.FontColor = 0x0000FF;
    // This is the value each promotion row of PROCESSED must later hold in PROCESSED_VALID_TO.
    promotion.ValidIn = "2";
    ids.Promotion = db::AddCampaign(transaction, promotion);
    return ids;
  }

  // Each phone that gets pushes gets all three campaigns.
  static int Pushes() {
    // Phones without a Result get no pushes. Three pushed phones give 3 x 3 = 9, the PROCESSED row
    // count the first test expects.
    int pushes = 0;
    for (const ScenarioPhone& phone : kPhones)
      pushes += phone.Result ? 3 : 0;
    return pushes;
  }

  // The cast to varchar lets Rows read the count as text. [0][0] relies on count(*) always
  // returning exactly one row.
  static std::string Count(db::Transaction& transaction, const std::string& table) {
    return Rows(transaction, "select cast(count(*) as varchar(11)) from " + table)[0][0];
  }

  // Every row of a select whose columns are all text (null as "null").
  static std::vector<std::vector<std::string>> Rows(db::Transaction& transaction,
                                                    std::string_view sql) {
    // Each column is read as an optional string and a null becomes "null", so callers must cast
    // other column types to varchar in SQL. A query with no rows returns an empty vector.
    std::vector<std::vector<std::string>> rows;
    db::Statement statement(transaction, sql);
    db::Cursor cursor = statement.Open();
    while (const std::optional<db::Row> row = cursor.Next()) {
      std::vector<std::string> values;
      for (std::size_t column = 0; column < row->Size(); ++column) {
        values.push_back(row->Optional<std::string>(column).value_or("null"));
      }
      rows.push_back(std::move(values));
    }
    return rows;
  }

  // A fresh temporary folder per test, holding the database, the scenario file, and the run's data
  // and state folders.
  TempFolder folder;
};

TEST_F(HeadlessRunTest, PushesEveryCampaignOnceToEachPhoneAndStopsCleanOnSigterm) {
  Campaigns campaigns;
  {
    // Scoped so that the connection closes and the seed data is committed before the process opens
    // the database.
    db::Connection connection(LocalSettings(Database()));
    db::Transaction transaction(connection);
    UseQuickSettings(transaction);
    campaigns = AddCampaigns(transaction);
    db::AddListEntry(transaction, db::DeviceList::Black, kBlackListedPhone, "Listed", 1);
    transaction.Commit();
  }
  // Maps each campaign id to the file name a phone's inbox should receive. The history check uses
  // only the keys.
  const std::map<std::int32_t, std::string> campaignFiles{{campaigns.File, "offer.bin"},
                                                          {campaigns.VCard, "shop.vcf"},
                                                          {campaigns.Promotion, "promotion.jpg"}};

  // Each pushed phone gets each campaign exactly once: retries are listed at the first failure.
  const int pushes = Pushes();
  // Output and errors are streamed on failure so a timeout shows how far the run got.
  HeadlessProcess run(folder.Path(), Arguments());
  ASSERT_TRUE(run.WaitForOutcomes(pushes, std::chrono::seconds(240)))
      << run.Output() << run.Errors();
  // A zero exit after Terminate means the run stopped in an orderly way when asked.
  run.Terminate();
  ASSERT_EQ(run.Finish(std::chrono::seconds(60)), 0) << run.Output() << run.Errors();
  // Compared again after Finish, so outcomes printed after the wait, such as a repeated push, are
  // caught.
  EXPECT_EQ(run.Outcomes(), pushes) << run.Output();
  EXPECT_THAT(run.Errors(), Not(HasSubstr("\terror\t")));
  EXPECT_THAT(run.Output(), HasSubstr("Microsoft\t-\tStopped"));
  EXPECT_THAT(run.Output(), HasSubstr("WidComm\t-\tStopped"));

  db::Connection connection(LocalSettings(Database()));
  db::Transaction transaction(connection);
  // The set rejects a repeated (device, campaign, result) triple, so emplace().second is false for
  // a duplicate, and the row is reported.
  std::set<std::tuple<std::string, std::string, std::string>> history;
  for (const auto& row : Rows(transaction,
                              "select d.DEVICES_MAC, cast(h.HISTORY_CAMPAIGNS_ID as varchar(11)), "
                              "cast(h.HISTORY_RESULT as varchar(6)) from HISTORY h "
                              "join DEVICES d on d.DEVICES_ID = h.HISTORY_DEVICES_ID")) {
    EXPECT_TRUE(history.emplace(row[0], row[1], row[2]).second)
        << row[0] << " got campaign " << row[1] << " twice";
  }
  // Every phone with a Result gets each of the three campaigns, with that Result as its
  // HISTORY_RESULT.
  std::set<std::tuple<std::string, std::string, std::string>> expected;
  for (const ScenarioPhone& phone : kPhones) {
    if (!phone.Result) continue;
    for (const auto& [campaign, file] : campaignFiles)
      expected.emplace(phone.Address, std::to_string(campaign), std::to_string(*phone.Result));
  }
  EXPECT_EQ(history, expected);

  // What arrived is exactly what the campaign holds; a promotion carries the booked coupon.
  const std::optional<db::CampaignContent> promotion =
      db::GetCampaignContent(transaction, campaigns.Promotion);
  ASSERT_TRUE(promotion);
  // The coupon and valid-to columns are cast to text so their nulls reach the checks as "null".
  const auto processed =
      Rows(transaction,
           "select d.DEVICES_MAC, cast(p.PROCESSED_CAMPAIGNS_ID as varchar(11)), "
           "cast(p.PROCESSED_COUPON as varchar(11)), "
           "cast(p.PROCESSED_VALID_TO as varchar(11)) from PROCESSED p "
           "join DEVICES d on d.DEVICES_ID = p.PROCESSED_DEVICES_ID");
  // Phones with no inbox in the scenario are not checked on disk. A phone with an inbox but no
  // Result must not have the folder at all.
  for (const ScenarioPhone& phone : kPhones) {
    if (phone.Inbox.empty()) continue;
    const std::filesystem::path inbox = folder.Path() / phone.Inbox;
    if (!phone.Result) {
      EXPECT_FALSE(std::filesystem::exists(inbox)) << phone.Address;
      continue;
    }
    // The file campaign must arrive byte for byte, all 5000 bytes.
    EXPECT_EQ(ReadFile(inbox / "offer.bin"), FileContent()) << phone.Address;
    EXPECT_EQ(ReadFile(inbox / "shop.vcf"),
              *db::GetCampaignContent(transaction, campaigns.VCard)->Data)
        << phone.Address;
    const db::Bytes picture = ReadFile(inbox / "promotion.jpg");
    // The promotion is rendered anew for the phone, so its size is checked here, not its bytes
    // against the source.
    EXPECT_EQ(DecodeJpeg(AsQBytes(picture)).size(), QSize(176, 220)) << phone.Address;
    for (const auto& row : processed) {
      if (row[0] != phone.Address || row[1] != std::to_string(campaigns.Promotion)) continue;
      ASSERT_NE(row[2], "null") << phone.Address;
      EXPECT_EQ(row[3], "2");
      // The coupon text is parsed as a long long and narrowed to an unsigned 32-bit value. The
      // expected picture is rendered with it, and the received JPEG must equal that rendering byte
      // for byte.
      const auto coupon = static_cast<std::uint32_t>(std::stoll(row[2]));
      EXPECT_EQ(AsQBytes(picture), PromotionJpeg(*promotion, coupon))
          << phone.Address << " got a picture without its coupon " << row[2];
    }
  }
  // One PROCESSED row per push, and only promotion rows may carry a coupon.
  EXPECT_EQ(processed.size(), 9u);
  for (const auto& row : processed) {
    if (row[1] != std::to_string(campaigns.Promotion)) {
      EXPECT_EQ(row[2], "null");
    }
  }

  // The failed pushes count once each, and list their phone for that campaign.
  EXPECT_EQ(
      Rows(transaction,
           "select cast(count(*) as varchar(11)) from REJECTED where REJECTED_ATTEMPT = 1")[0][0],
      "3");
  EXPECT_EQ(
      Rows(transaction,
           "select cast(count(*) as varchar(11)) from IGNORED where IGNORED_ATTEMPT = 1")[0][0],
      "6");
  EXPECT_EQ(Rows(transaction, "select cast(count(*) as varchar(11)) from WORK_BLACK_LIST")[0][0],
            "9");
  // A phone that reported no name is stored under the placeholder text "<Unknown>".
  EXPECT_EQ(Rows(transaction, "select DEVICES_NAME from DEVICES where DEVICES_MAC = '" +
                                  std::string(kNamelessPhone) + "'"),
            (std::vector<std::vector<std::string>>{{"<Unknown>"}}));

  // Nothing of the run stays behind: no lock, no busy mark, no prepared file.
  for (const char* table : {"CAMPAIGN_LOCKS", "BUSY_DEVICES", "PENDING_COUPONS"})
    EXPECT_EQ(Count(transaction, table), "0") << table;
  // Only the language file may remain as a regular file in the run's data folder. The iterator
  // throws if the folder does not exist.
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(folder.Path() / "data" / "Olvenar")) {
    EXPECT_FALSE(entry.is_regular_file() && entry.path().filename() != "langs.dat") << entry.path();
  }
}

// The run reaches its database on the loopback server through a proxy; cutting the proxy for a
// while does to the run what a restart of the server does.
TEST_F(HeadlessRunTest, GoesOnAfterTheDatabaseServerWasAwayAndBooksEveryOutcomeOnce) {
  // Skips unless a database server can be used; the returned text gives the reason.
  if (const std::string missing = ServerMissing(); !missing.empty()) GTEST_SKIP() << missing;
  const db::ConnectionSettings served = ServedDatabase(folder.Path() / "served.fdb");
  {
    db::Connection connection(served);
    db::Transaction transaction(connection);
    UseQuickSettings(transaction);
    AddCampaigns(transaction);
    transaction.Commit();
  }
  // The run is given the proxy's port instead of the server's, so cutting the proxy takes the
  // database away from the run alone.
  LoopbackProxy proxy(ServerPort());
  // Counts occurrences rather than lines. The search resumes one character past each hit, so
  // "\terror\t" on two lines gives 2.
  const auto lines = [](const std::string& text, std::string_view message) {
    int count = 0;
    for (std::size_t at = text.find(message); at != std::string::npos;
         at = text.find(message, at + 1))
      ++count;
    return count;
  };
  // Framed by tabs so they match the level and text columns of a log line.
  constexpr std::string_view kLost = "\terror\tThe database cannot be reached";
  constexpr std::string_view kBack = "\tnotice\tThe database can be reached again";
  {
    HeadlessProcess run(
        folder.Path(),
        {QStringLiteral("--database"),
         QString::fromStdString("127.0.0.1/" + std::to_string(proxy.Port()) + ":" + served.Path),
         QStringLiteral("--scenario"),
         QString::fromStdString((folder.Path() / "scenario.json").string())});
    // Waiting for three outcomes puts the cut in the middle of the run, after some pushes are
    // done.
    ASSERT_TRUE(run.WaitForOutcomes(3, std::chrono::seconds(120))) << run.Output() << run.Errors();

    // The loss must be logged before the fixed wait below starts.
    proxy.Cut();
    ASSERT_TRUE(
        run.WaitUntil([&] { return lines(run.Errors(), kLost) > 0; }, std::chrono::seconds(60)))
        << run.Output() << run.Errors();
    // Long enough for pushes to end and for attempts to reach the database to fail.
    std::this_thread::sleep_for(std::chrono::seconds(8));
    proxy.Restore();
    ASSERT_TRUE(
        run.WaitUntil([&] { return lines(run.Errors(), kBack) > 0; }, std::chrono::seconds(120)))
        << run.Output() << run.Errors();
    // All pushes must still complete once the server is reachable again.
    ASSERT_TRUE(run.WaitForOutcomes(Pushes(), std::chrono::seconds(240)))
        << run.Output() << run.Errors();
    run.Terminate();
    ASSERT_EQ(run.Finish(std::chrono::seconds(60)), 0) << run.Output() << run.Errors();
    // One loss message, one recovery message, and no other error line: failed attempts during the
    // outage must not each log an error.
    EXPECT_EQ(lines(run.Errors(), kLost), 1) << run.Errors();
    EXPECT_EQ(lines(run.Errors(), kBack), 1) << run.Errors();
    EXPECT_EQ(lines(run.Errors(), "\terror\t"), 1) << run.Errors();

    db::Connection connection(served);
    db::Transaction transaction(connection);
    // Every outcome shown is booked, the ones that ended while the server was away too, and none
    // twice.
    EXPECT_EQ(Count(transaction, "HISTORY"), std::to_string(run.Outcomes())) << run.Output();
    // The distinct count equals the row count only if no device and campaign pair was booked
    // twice.
    EXPECT_EQ(Rows(transaction,
                   "select cast(count(*) as varchar(11)) from (select distinct "
                   "HISTORY_DEVICES_ID, HISTORY_CAMPAIGNS_ID from HISTORY)")[0][0],
              std::to_string(run.Outcomes()));
    for (const char* table : {"CAMPAIGN_LOCKS", "BUSY_DEVICES", "PENDING_COUPONS"})
      EXPECT_EQ(Count(transaction, table), "0") << table;
    transaction.Commit();
  }
  // Checked after the process has ended and every outcome is booked.
  EXPECT_FALSE(
      std::filesystem::exists(folder.Path() / "state" / "Olvenar" / "unbooked-outcomes.json"));
  // Removes the served database from the server once the test is done.
  db::Connection(served).Drop();
}

// --duration 2 makes the run stop itself, so a zero exit is expected without Terminate.
TEST_F(HeadlessRunTest, EndsByItselfAfterTheDuration) {
  HeadlessProcess run(folder.Path(), Arguments()
                                         << QStringLiteral("--duration") << QStringLiteral("2"));
  ASSERT_EQ(run.Finish(std::chrono::seconds(60)), 0) << run.Output() << run.Errors();
  EXPECT_THAT(run.Output(), HasSubstr("Sender is now Running"));
  EXPECT_THAT(run.Output(), HasSubstr("Sender has Stopped"));
}

// An empty radio list makes the run exit with 1. It still creates the database first, including
// the missing "new" folder on its path.
TEST_F(HeadlessRunTest, CreatesAMissingDatabaseAndFailsWithoutRadios) {
  std::ofstream(folder.Path() / "empty.json") << R"js({"radios": [], "phones": []})js";
  const std::filesystem::path created = folder.Path() / "new" / "campaigns.fdb";
  HeadlessProcess run(folder.Path(),
                      {QStringLiteral("--database"), QString::fromStdString(created.string()),
                       QStringLiteral("--scenario"),
                       QString::fromStdString((folder.Path() / "empty.json").string())});
  EXPECT_EQ(run.Finish(std::chrono::seconds(60)), 1);
  EXPECT_THAT(run.Output(), HasSubstr("Created the campaign database"));
  EXPECT_THAT(run.Errors(), HasSubstr("Unable to enumerate the Bluetooth dongles."));
  EXPECT_TRUE(std::filesystem::exists(created));
}

}  // namespace
}  // namespace olvenar::testing
