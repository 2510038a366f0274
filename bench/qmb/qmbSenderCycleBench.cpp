// The senders' own cost per served phone: four radios with 50 phones each run whole cycles
// (discovery, decisions, one push per phone, sleep) on the virtual-time loop, so the configured
// delays cost nothing. The phones answer on their own threads; the owner thread's CPU time is
// what the senders, their jobs and the OBEX clients spend, without the simulated air.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backends/sim/qmbSimAir.h"
#include "core/qmbVirtualLoop.h"
#include "sender/qmbProximitySender.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothStack.h"

namespace {

using namespace qmb;
using namespace std::chrono_literals;

// Each radio gets its own 50 phones, so the scenario holds 4 × 50 = 200 phones.
constexpr int kPhonesPerRadio = 50;
// The order here fixes everything else: radio r in Scenario gets address (AA:00:00:00:00:0r+1),
// its phones get (00:00:00:00:r+1:p+1), and the sender loop below makes one sender per entry in
// this same order.
constexpr TqmbBluetoothApi kStacks[] = {baBlueSoleil, baMicrosoft, baToshiba, baWidComm};

// Builds the JSON that the simulated air reads. Each phone is listed as seen only by its own
// radio's stack, offers one service and answers pushes. For example, r = 1 and p = 0 give phone
// "(00:00:00:00:02:01)", seen by the second stack. The leading ", " is left off only for the first
// radio and the first phone.
std::string Scenario() {
  std::string radios;
  std::string phones;
  for (int r = 0; r < 4; ++r) {
    char radio[160];
    std::snprintf(radio, sizeof radio,
                  R"js(%s{"stack": "%s", "address": "(AA:00:00:00:00:%02X)"})js",
                  r == 0 ? "" : ", ", qmbStackName(kStacks[r]), r + 1);
    radios += radio;
    for (int p = 0; p < kPhonesPerRadio; ++p) {
      char phone[320];
      std::snprintf(phone, sizeof phone,
                    R"js(%s{"address": "(00:00:00:00:%02X:%02X)", "seenBy": ["%s"],
                    "services": [{"uuid": "0x1105", "channel": 9}],
                    "push": {"mode": "respond", "putResponse": "0xA0"}})js",
                    phones.empty() ? "" : ", ", r + 1, p + 1, qmbStackName(kStacks[r]));
      phones += phone;
    }
  }
  return R"js({"radios": [)js" + radios + R"js(], "phones": [)js" + phones + "]}";
}

// Uses the calling thread's CPU clock, so time spent on the phones' own threads is not counted. A
// reading of tv_sec 2 and tv_nsec 500000000 gives 2.5.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_SenderCycles(benchmark::State& state) {
  const int cycles = static_cast<int>(state.range(0));
  const auto folder = std::filesystem::temp_directory_path() / "olvenar-sender-bench";
  std::filesystem::create_directories(folder);
  const auto file = folder / "promo.jpg";
  // The single file every sender pushes: 2000 bytes, rewritten on each run.
  std::ofstream(file) << std::string(2000, 'x');

  // Each iteration builds a fresh loop, air, API and set of senders, so nothing carries over
  // between runs.
  for (auto _ : state) {
    VirtualLoop loop;
    ScopedEventLoop scope(loop);
    TqmbSimAir air(Scenario(), folder);
    air.Install();
    TqmbAPI api;
    api.Load();

    std::vector<std::unique_ptr<TqmbProximitySender>> senders;
    int sleeping = 0;
    long served = 0;
    for (TqmbBluetoothApi stack : kStacks) {
      auto sender = std::make_unique<TqmbProximitySender>();
      TqmbBluetoothRadio radio;
      radio.Api = stack;
      sender->SetSendRadio(&radio);
      sender->SetDiscoveryRadio(&radio);
      sender->SetDiscoverTimeout(1);
      // Every device is accepted, so no phone is left out by the decision step.
      sender->OnAcceptDevice = [](TObject*, TqmbBluetoothDevice*, bool& accept) { accept = true; };
      sender->OnGetFiles = [&file](TObject*, TqmbBluetoothDevice*,
                                   std::vector<std::string>& files) {
        files.push_back(file.string());
      };
      // Counts only the pushes that ended with error 0. Failed pushes do not enter the per-phone
      // figure.
      sender->OnSendComplete = [&served](TObject*, TqmbBluetoothDevice*, std::int32_t error) {
        if (error == 0) ++served;
      };
      // One counter shared by all four senders, so each cycle adds 4 when every sender has reached
      // its sleep.
      sender->OnStartSleep = [&sleeping](TObject*) { ++sleeping; };
      senders.push_back(std::move(sender));
    }

    // The clock starts after all setup, so building the scenario and the senders is not measured.
    const double cpuStart = ThreadCpuSeconds();
    for (const auto& sender : senders)
      sender->Start();
    // Each cycle first drains the pending work, then moves virtual time past the discovery and
    // past the send delay. It then waits until all four senders sleep and moves past the sleep.
    // Cycle 0 waits for sleeping == 4, cycle 1 for 8.
    for (int cycle = 0; cycle < cycles; ++cycle) {
      loop.runUntilIdle();
      loop.advance(1280ms);  // the discovery
      loop.runUntilIdle();
      loop.advance(2s);  // the send delay
      // The wait is capped at 60 s of virtual time. A cycle that never reaches the sleep stops the
      // benchmark with an error instead of hanging.
      if (!loop.runUntil([&] { return sleeping == 4 * (cycle + 1); }, 60000ms)) {
        state.SkipWithError("a cycle did not end");
        break;
      }
      loop.advance(5s);  // the sleep
    }
    // Read before teardown, so unloading and uninstalling are not counted.
    const double cpu = ThreadCpuSeconds() - cpuStart;
    // Teardown runs in this order: senders first, then the API, then the air, then the stacks.
    senders.clear();
    api.Unload();
    air.Uninstall();
    qmbRemoveAllStacks();

    state.counters["served"] = static_cast<double>(served);
    // Example: 0.4 s of owner CPU over 20 000 served pushes gives 0.4e6 / 20 000 = 20 µs per
    // phone.
    state.counters["owner_cpu_us_per_phone"] = cpu * 1e6 / static_cast<double>(served);
  }
  std::filesystem::remove_all(folder);
}

// Runs 100 cycles once, since a single pass is already long.
BENCHMARK(BM_SenderCycles)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
