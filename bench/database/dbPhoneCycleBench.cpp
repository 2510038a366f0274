// One phone's database work in a sender cycle (CHECK_DEVICE, then SET_DEVICE, then the commit
// that ends the unit of work) on databases whose HISTORY holds 1 000 and 1 000 000 rows. The
// two medians should stay within a factor of 1.5: nothing on that path may scan HISTORY.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "dbCampaigns.h"
#include "dbConnection.h"
#include "dbCreateDatabase.h"
#include "dbSender.h"
#include "dbTransaction.h"

namespace {

using namespace olvenar::db;

// The sender radio named by every CHECK_DEVICE and SET_DEVICE of the benchmark.
constexpr const char* kRadio = "(AA:00:00:00:00:01)";
// The phones that the history rows are spread over; their MACs start with B0, so the benchmark's
// own C0 phones are never among them.
constexpr int kKnownDevices = 1000;

// A campaign database in a folder of its own, with `historyRows` rows of history spread over
// kKnownDevices phones; dropped and removed on destruction.
class BenchDatabase {
 public:
  explicit BenchDatabase(int historyRows) {
    // mkdtemp replaces the trailing XXXXXX in place, which is why pattern is a mutable string and
    // is then taken as the folder.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "olvenar-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("Cannot make a temporary folder");
    folder_ = pattern;
    settings_ = ConnectionSettings{"", (folder_ / "bench.fdb").string(), "SYSDBA", ""};
    CreateDatabase(settings_, OLVENAR_SCHEMA_SCRIPT);

    Connection connection(settings_);
    Transaction transaction(connection);
    CampaignRecord campaign;
    campaign.Name = "Benchmark";
    campaign.FileName = "offer.txt";
    campaign.Days = {1, 1, 1, 1, 1, 1, 1};
    campaignId_ = AddCampaign(transaction, campaign);
    // One server-side block inserts every known phone instead of a round trip per row; lpad pads
    // the counter to eight digits, so each MAC is distinct.
    transaction.ExecuteImmediate(
        "execute block as declare i integer = 0; begin"
        "  while (i < " +
        std::to_string(kKnownDevices) +
        ") do begin"
        "    insert into DEVICES (DEVICES_MAC, DEVICES_NAME, DEVICES_COD, DEVICES_FIRST_TIME,"
        "        DEVICES_LAST_TIME, DEVICES_COUNT)"
        "      values ('(B0:00:00:' || lpad(:i, 8, '0') || ')', 'Known', 0, current_timestamp,"
        "        current_timestamp, 1);"
        "    i = i + 1; end end");
    // Row i goes to the phone mod(i, kKnownDevices) past the lowest DEVICES_ID, i seconds back,
    // with result mod(i, 3); with 1 000 000 rows each offset gets 1 000 rows.
    transaction.ExecuteImmediate(
        "execute block as declare i integer = 0; declare first_device integer; begin"
        "  select min(DEVICES_ID) from DEVICES into :first_device;"
        "  while (i < " +
        std::to_string(historyRows) +
        ") do begin"
        "    insert into HISTORY (HISTORY_CAMPAIGNS_ID, HISTORY_DEVICES_ID, HISTORY_DATE_TIME,"
        "        HISTORY_RESULT)"
        "      values (" +
        std::to_string(campaignId_) + ", :first_device + mod(:i, " + std::to_string(kKnownDevices) +
        "), dateadd(-:i second to current_timestamp), mod(:i, 3));"
        "    i = i + 1; end end");
    // A single commit for campaign, phones and history, so the benchmark's connection sees them
    // all.
    transaction.Commit();
  }
  ~BenchDatabase() {
    // A failed drop is printed, not thrown out of the destructor; the folder is removed either
    // way.
    try {
      Connection(settings_).Drop();
    } catch (const DatabaseError& error) {
      std::fprintf(stderr, "%s\n", error.what());
    }
    std::filesystem::remove_all(folder_);
  }

  const ConnectionSettings& Settings() const { return settings_; }
  std::int32_t CampaignId() const { return campaignId_; }

 private:
  std::filesystem::path folder_;
  ConnectionSettings settings_;
  std::int32_t campaignId_ = 0;
};

std::map<int, std::unique_ptr<BenchDatabase>>& Databases() {
  // Built on first use; main clears it so the databases are dropped before exit rather than during
  // static destruction.
  static std::map<int, std::unique_ptr<BenchDatabase>> databases;
  return databases;
}

BenchDatabase& DatabaseWithHistory(int rows) {
  // Each history size is built once and shared by warm-up and every repetition, so the large
  // database's setup is paid only on its first use.
  std::unique_ptr<BenchDatabase>& database = Databases()[rows];
  if (!database) database = std::make_unique<BenchDatabase>(rows);
  return *database;
}

// Every iteration is a phone not seen before, so each one is accepted and booked.
void BM_PhoneCycle(benchmark::State& state) {
  BenchDatabase& database = DatabaseWithHistory(static_cast<int>(state.range(0)));
  Connection connection(database.Settings());
  Transaction transaction(connection);
  // Static, so MACs stay new across repetitions and across both history sizes.
  static int phone = 0;
  for (auto _ : state) {
    char mac[20];
    // "(C0:00:00:" is 10 characters, then 8 digits, ")" and the terminator: exactly 20 bytes up to
    // 99 999 999 phones.
    std::snprintf(mac, sizeof mac, "(C0:00:00:%08d)", ++phone);
    const auto status =
        CheckDevice(transaction, {mac, "Phone", 0x5A020C, "", "", database.CampaignId(), kRadio});
    // Only a new phone should be accepted, so any other status means the run measures the wrong
    // path.
    if (status != dsAccepted) state.SkipWithError("the phone was not accepted");
    // Results 0, 1 and 2 rotate with the counter, as in the stored history.
    SetDevice(transaction, mac, database.CampaignId(), static_cast<std::int16_t>(phone % 3),
              kRadio);
    // Each phone ends with a commit, so its cost is part of every measured iteration.
    transaction.Commit();
  }
}
// Seven repetitions after two seconds of warm-up, with only aggregates reported, give the two
// medians that are compared.
BENCHMARK(BM_PhoneCycle)
    ->ArgName("history")
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond)
    ->MinWarmUpTime(2.0)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Unknown flags end the program with 1 before any database is created.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  Databases().clear();
  return 0;
}
