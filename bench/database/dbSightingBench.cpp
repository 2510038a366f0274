// The database's share of a steady sender run: one campaign that has served 1 000 or 1 000 000
// phones, with the history, the ignored phones and the temporary black list to match, and
// sightings mixed as a running shop sees them: mostly phones served already, some new, ignored,
// temporarily black-listed and black-listed ones. Each sighting is CHECK_DEVICE, SET_DEVICE when
// the phone is accepted, and the commit that ends the unit of work. The median per sighting
// should grow by no more than a factor of 1.5 from 1 000 to 1 000 000 served phones, and stay
// under 1 ms of CPU (the embedded engine works inside this process, so process CPU is the
// database's CPU). The database is readied as the program readies it when it opens it. The
// report benchmarks time opening each report window's query once.
//
//   database_bench --benchmark_filter=Sighting/served:1000/    (the small case alone)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

#include "dbCampaigns.h"
#include "dbConnection.h"
#include "dbCreateDatabase.h"
#include "dbReports.h"
#include "dbSchemaUpgrade.h"
#include "dbSender.h"
#include "dbStatistics.h"
#include "dbTransaction.h"

namespace {

using namespace olvenar::db;

constexpr const char* kRadio = "(AA:00:00:00:00:01)";

// The phones of each kind, told apart by the first byte of their address.
enum class Kind { Served, New, Ignored, TemporarilyListed, BlackListed };
struct KindTraits {
  const char* FirstByte;
  int PoolDivisor;  // pool size = served phones / divisor; 0: a new phone every time
  std::int16_t Status;
  std::optional<std::int16_t> Booked;  // SET_DEVICE's result after an accepted sighting
};
const std::map<Kind, KindTraits> kKinds{
    {Kind::Served, {"B0", 1, dsAlreadyServed, std::nullopt}},
    {Kind::New, {"C0", 0, dsAccepted, 0}},
    {Kind::Ignored, {"B1", 10, dsAccepted, 1}},
    {Kind::TemporarilyListed, {"B2", 10, dsTemporarilyBlackListed, std::nullopt}},
    {Kind::BlackListed, {"B3", 100, dsBlackListed, std::nullopt}},
};
// Twenty sightings of a steady run, repeated: sixteen phones served already, then one of each
// other kind.
constexpr std::array<Kind, 20> kMix = [] {
  std::array<Kind, 20> mix{};
  mix.fill(Kind::Served);
  mix[16] = Kind::New;
  mix[17] = Kind::Ignored;
  mix[18] = Kind::TemporarilyListed;
  mix[19] = Kind::BlackListed;
  return mix;
}();

// "(B0:00:00:01:23:45)" for phone 12345 of pool B0, here and in the fill below.
std::string Address(const char* firstByte, int number) {
  char mac[32];
  std::snprintf(mac, sizeof mac, "(%s:00:%02d:%02d:%02d:%02d)", firstByte, number / 1000000 % 100,
                number / 10000 % 100, number / 100 % 100, number % 100);
  return mac;
}
std::string AddressSql(const char* firstByte) {
  return std::string("'(") + firstByte +
         ":00:' || substring(lpad(:i, 8, '0') from 1 for 2) || ':' ||"
         " substring(lpad(:i, 8, '0') from 3 for 2) || ':' || substring(lpad(:i, 8, '0') from 5 "
         "for 2) || ':' || substring(lpad(:i, 8, '0') from 7 for 2) || ')'";
}

// One EXECUTE BLOCK that makes `count` phones of a pool, each seen once, and runs `booking` for
// each with :d its DEVICES_ID and :t a time in the past.
void AddPhones(Transaction& transaction, const char* firstByte, int count,
               const std::string& booking) {
  transaction.ExecuteImmediate(
      "execute block as declare i integer = 0; declare d integer; declare t timestamp; begin"
      "  while (i < " +
      std::to_string(count) +
      ") do begin"
      "    t = dateadd(-:i second to current_timestamp);"
      "    insert into DEVICES (DEVICES_MAC, DEVICES_NAME, DEVICES_COD, DEVICES_FIRST_TIME,"
      "        DEVICES_LAST_TIME, DEVICES_COUNT)"
      "      values (" +
      AddressSql(firstByte) + ", 'Phone', 5898764, :t, :t, 1) returning DEVICES_ID into :d;" +
      booking + "    i = i + 1; end end");
}

// A campaign database in a folder of its own; dropped and removed on destruction.
class BenchDatabase {
 public:
  explicit BenchDatabase(int served) : served_(served) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "olvenar-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder");
    folder_ = pattern;
    settings_ = ConnectionSettings{"", (folder_ / "bench.fdb").string(), "SYSDBA", ""};
    CreateDatabase(settings_, OLVENAR_SCHEMA_SCRIPT);
    // A commit does not wait for the disk here: a sync costs the same whatever the database
    // holds, and would hide the database's own work.
    const std::string asyncWrites = "fbsvcmgr service_mgr -user SYSDBA action_properties dbname " +
                                    settings_.Path + " prp_write_mode prp_wm_async";
    if (std::system(asyncWrites.c_str()) != 0)
      throw std::runtime_error("Cannot switch off forced writes: " + asyncWrites);

    Connection connection(settings_);
    Transaction transaction(connection);
    CampaignRecord campaign;
    campaign.Name = "Benchmark";
    campaign.FileName = "offer.txt";
    campaign.Days = {1, 1, 1, 1, 1, 1, 1};
    campaignId_ = AddCampaign(transaction, campaign);
    // Ignored phones are retried for ever here, so the mix stays the same however long it runs.
    transaction.ExecuteImmediate("update SETTINGS set SETTINGS_IGNORE_RETRY = 32767");
    const std::string campaignIdText = std::to_string(campaignId_);
    const auto history = [&](const char* result) {
      return " insert into HISTORY (HISTORY_CAMPAIGNS_ID, HISTORY_DEVICES_ID, HISTORY_DATE_TIME,"
             " HISTORY_RESULT) values (" +
             campaignIdText + ", :d, :t, " + result + ");";
    };
    AddPhones(transaction, "B0", PoolSize(Kind::Served),
              " insert into PROCESSED (PROCESSED_CAMPAIGNS_ID, PROCESSED_DEVICES_ID,"
              " PROCESSED_DATE_TIME) values (" +
                  campaignIdText + ", :d, :t);" + history("0"));
    AddPhones(transaction, "B1", PoolSize(Kind::Ignored),
              " insert into IGNORED (IGNORED_CAMPAIGNS_ID, IGNORED_DEVICES_ID, IGNORED_ATTEMPT)"
              " values (" +
                  campaignIdText + ", :d, 1);" + history("1"));
    AddPhones(transaction, "B2", PoolSize(Kind::TemporarilyListed),
              " insert into REJECTED (REJECTED_CAMPAIGNS_ID, REJECTED_DEVICES_ID,"
              " REJECTED_ATTEMPT) values (" +
                  campaignIdText +
                  ", :d, 1);"
                  " insert into WORK_BLACK_LIST (WORK_BLACK_LIST_CAMPAIGNS_ID,"
                  " WORK_BLACK_LIST_DEVICES_ID, WORK_BLACK_LIST_DATE_TIME) values (" +
                  campaignIdText + ", :d, current_timestamp);" + history("2"));
    AddPhones(transaction, "B3", PoolSize(Kind::BlackListed),
              " insert into BLACK_LIST (BLACK_LIST_MAC, BLACK_LIST_NAME, BLACK_LIST_ENABLED)"
              " values (" +
                  AddressSql("B3") + ", 'Listed', 1);");
    transaction.Commit();
    // As the program does when it opens the database.
    RefreshIndexStatistics(connection);
  }
  ~BenchDatabase() {
    try {
      Connection(settings_).Drop();
    } catch (const DatabaseError& error) {
      std::fprintf(stderr, "%s\n", error.what());
    }
    std::filesystem::remove_all(folder_);
  }

  const ConnectionSettings& Settings() const { return settings_; }
  std::int32_t CampaignId() const { return campaignId_; }
  int PoolSize(Kind kind) const { return served_ / kKinds.at(kind).PoolDivisor; }

 private:
  int served_;
  std::filesystem::path folder_;
  ConnectionSettings settings_;
  std::int32_t campaignId_ = 0;
};

std::map<int, std::unique_ptr<BenchDatabase>>& Databases() {
  static std::map<int, std::unique_ptr<BenchDatabase>> databases;
  return databases;
}

BenchDatabase& DatabaseServing(int served) {
  std::unique_ptr<BenchDatabase>& database = Databases()[served];
  if (!database) database = std::make_unique<BenchDatabase>(served);
  return *database;
}

void BM_Sighting(benchmark::State& state) {
  BenchDatabase& database = DatabaseServing(static_cast<int>(state.range(0)));
  Connection connection(database.Settings());
  Transaction transaction(connection);
  std::mt19937 random(20260611);
  static int newPhones = 0;
  std::size_t sighting = 0;
  for (auto _ : state) {
    const Kind kind = kMix[sighting++ % kMix.size()];
    const KindTraits& traits = kKinds.at(kind);
    const int number = traits.PoolDivisor == 0 ? ++newPhones
                                               : std::uniform_int_distribution<int>(
                                                     0, database.PoolSize(kind) - 1)(random);
    const std::string mac = Address(traits.FirstByte, number);
    const std::optional<std::int16_t> status =
        CheckDevice(transaction, {mac, "Phone", 0x5A020C, "", "", database.CampaignId(), kRadio});
    if (status != traits.Status) {
      state.SkipWithError(("unexpected status for " + mac).c_str());
      break;
    }
    if (traits.Booked) SetDevice(transaction, mac, database.CampaignId(), *traits.Booked, kRadio);
    transaction.Commit();
  }
}
BENCHMARK(BM_Sighting)
    ->ArgName("served")
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinWarmUpTime(2.0)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

// Work that runs seldom and long: timed once per repetition, in milliseconds.
void TimedOnce(benchmark::internal::Benchmark* benchmark) {
  benchmark->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ReportAggregatesOnly(true);
}

// What opening the database and the daily refresh in a long run cost.
void BM_RefreshIndexStatistics(benchmark::State& state) {
  Connection connection(DatabaseServing(static_cast<int>(state.range(0))).Settings());
  for (auto _ : state)
    RefreshIndexStatistics(connection);
}
BENCHMARK(BM_RefreshIndexStatistics)->ArgName("served")->Arg(1000)->Arg(1000000)->Apply(TimedOnce);

// The queries behind the report windows, read to the end as the windows read them.
const std::vector<std::pair<std::string, std::function<void(Transaction&, std::int32_t)>>> kReports{
    {"accepted", [](Transaction& t, std::int32_t id) { AcceptedDevices(t, id, {}); }},
    {"rejected", [](Transaction& t, std::int32_t id) { RejectedDevices(t, id, {}); }},
    {"ignored", [](Transaction& t, std::int32_t id) { IgnoredDevices(t, id, {}); }},
    {"temporary black list", [](Transaction& t, std::int32_t id) { TemporaryBlackList(t, id); }},
    {"campaign log", [](Transaction& t, std::int32_t id) { CampaignLog(t, id, {}); }},
    {"total log", [](Transaction& t, std::int32_t) { TotalLog(t, {}); }},
    {"total statistics", [](Transaction& t, std::int32_t) { TotalStatistics(t, {}); }},
    {"campaign statistics", [](Transaction& t, std::int32_t id) { CampaignStatistics(t, id); }},
    {"total chart", [](Transaction& t, std::int32_t) { TotalChart(t); }},
};

void BM_OpenReport(benchmark::State& state) {
  BenchDatabase& database = DatabaseServing(static_cast<int>(state.range(0)));
  const auto& [name, open] = kReports.at(static_cast<std::size_t>(state.range(1)));
  state.SetLabel(name);
  Connection connection(database.Settings());
  Transaction transaction(connection);
  for (auto _ : state) {
    open(transaction, database.CampaignId());
    transaction.Commit();
  }
}
void ReportArguments(benchmark::internal::Benchmark* benchmark) {
  for (int served : {1000, 1000000}) {
    for (std::size_t report = 0; report < kReports.size(); ++report)
      benchmark->Args({served, static_cast<int>(report)});
  }
}
BENCHMARK(BM_OpenReport)->ArgNames({"served", "report"})->Apply(ReportArguments)->Apply(TimedOnce);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Databases().clear();
  return 0;
}
