/*
 * Tests the olvenar-scan option parser on valid and faulty arguments, and ScanReport on a
 * simulated air read from a file or from inline JSON. Scan installs the air on a virtual loop,
 * loads the API, enumerates the radios, prints them and runs one discovery, advancing virtual time
 * by exactly its length. The output, the errors and the failure flag are then compared as exact
 * text, including names that try to forge lines or send control sequences.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "backends/sim/qmbSimAir.h"
#include "core/qmbVirtualLoop.h"
#include "scanOptions.h"
#include "scanReport.h"
#include "stack/qmbAPI.h"

namespace olvenar::testing {
namespace {

TEST(ParseScanOptions, AcceptsScenarioAndTimeoutAndExplainsMistakes) {
  const struct {
    std::vector<const char*> arguments;
    const char* error;
    const char* scenario;
    int timeout;
  } cases[] = {
      {{}, "", nullptr, 8},
      {{"--scenario", "a.json", "--timeout", "3"}, "", "a.json", 3},
      {{"--timeout", "48"}, "", nullptr, 48},
      {{"--timeout", "0"},
       "--timeout takes a whole number from 1 to 48 (units of 1.28 s), not 0",
       nullptr,
       8},
      {{"--timeout", "5x"},
       "--timeout takes a whole number from 1 to 48 (units of 1.28 s), not 5x",
       nullptr,
       8},
      {{"--scenario"}, "--scenario needs a value", nullptr, 8},
      {{"--radio"}, "unknown option --radio", nullptr, 8},
  };
  for (const auto& c : cases) {
    // The program name fills argv[0] as in a real call, so the parser sees the test's arguments
    // from index 1.
    std::vector<const char*> argv = {"olvenar-scan"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ScanOptions options;
    EXPECT_EQ(ParseScanOptions(static_cast<int>(argv.size()), argv.data(), options), c.error);
    // Rows with an error stop here; the first row shows the defaults of no scenario and timeout 8.
    if (*c.error != '\0') continue;
    EXPECT_EQ(options.Scenario.value_or(""), c.scenario ? c.scenario : "");
    EXPECT_EQ(options.Timeout, c.timeout);
  }
}

struct ScanRun {
  std::string Out;
  std::string Errors;
  bool Failed = false;
};

// Prints the radios of the air and runs one discovery of 2 x 1.28 s on each.
ScanRun Scan(qmb::TqmbSimAir& air) {
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope(loop);
  air.Install();
  qmb::TqmbAPI api;
  EXPECT_EQ(api.Load(), 0);
  qmb::TqmbBluetoothRadios radios;
  EXPECT_EQ(qmb::TqmbBluetoothDiscovery::EnumRadios(&radios), 0);

  std::ostringstream out;
  std::ostringstream errors;
  ScanReport report(out, errors);
  bool done = false;
  report.PrintRadios(radios);
  report.Discover(radios, 2, [&] { done = true; });
  // A discovery of 2 units of 1.28 s lasts 2560 ms, so advancing the virtual loop by that much
  // lets the done callback fire without any real waiting.
  loop.advance(qmb::Milliseconds(2560));
  EXPECT_TRUE(done);
  air.Uninstall();
  return {out.str(), errors.str(), report.Failed()};
}

TEST(ScanReport, PrintsRadiosDevicesAndServicesAndFailsOnAFailedDiscovery) {
  qmb::TqmbSimAir air(std::filesystem::path(OLVENAR_TEST_DATA) / "scan.json");
  const ScanRun run = Scan(air);
  EXPECT_EQ(
      run.Out,
      "radio Microsoft (00:11:22:33:44:55) \"Olvenar\"\n"
      "radio Toshiba (00:11:22:33:44:66) \"Door\"\n"
      "device Microsoft (00:1A:2B:3C:4D:5E) \"Nokia 6230i\" cod=0x5A020C type=\"Smart phone\"\n"
      "service (00:1A:2B:3C:4D:5E) uuid=00001105-0000-1000-8000-00805F9B34FB channel=9 "
      "name=\"OBEX Object Push\"\n"
      "device Microsoft (00:16:94:0B:7C:E3) \"Headset\" cod=0x200404 type=\"Headset\"\n"
      "service (00:16:94:0B:7C:E3) uuid=00001108-0000-1000-8000-00805F9B34FB channel=1 "
      "name=\"Headset\"\n");
  // The Toshiba radio gets a radio line but no devices; its failed discovery shows as one error
  // line and makes Failed() true.
  EXPECT_EQ(run.Errors, "olvenar-scan: the discovery on Toshiba failed\n");
  EXPECT_TRUE(run.Failed);
}

TEST(ScanReport, NamesFromTheAirCannotForgeLinesNorReachTheTerminal) {
  qmb::TqmbSimAir air(R"js({
    "radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)", "name": "Shop\u001b]0;x"}],
    "phones": [{"address": "(00:1A:2B:3C:4D:5E)", "class": "0x5A020C",
      "name": "Anna\ndevice Microsoft (00:00:00:00:00:01) \"Forged\u001b[2J\u202e",
      "services": [{"uuid": "0x1105", "channel": 9, "name": "Push\tit"}]}]})js",
                      {});
  const ScanRun run = Scan(air);
  // Escape, newline, tab and the right-to-left override U+202E each become U+FFFD inside the
  // quotes, so a name can neither start a forged "device" line nor reach the terminal as a control
  // sequence.
  EXPECT_EQ(run.Out,
            "radio Microsoft (00:11:22:33:44:55) \"Shop\uFFFD]0;x\"\n"
            "device Microsoft (00:1A:2B:3C:4D:5E) \"Anna\uFFFDdevice Microsoft (00:00:00:00:00:01) "
            "\"Forged\uFFFD[2J\uFFFD\" cod=0x5A020C type=\"Smart phone\"\n"
            "service (00:1A:2B:3C:4D:5E) uuid=00001105-0000-1000-8000-00805F9B34FB channel=9 "
            "name=\"Push\uFFFDit\"\n");
}

}  // namespace
}  // namespace olvenar::testing
