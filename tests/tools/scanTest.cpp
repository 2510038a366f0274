#include <gtest/gtest.h>

#include <sstream>

#include "qmbAPI.h"
#include "qmbSimAir.h"
#include "qmbVirtualLoop.h"
#include "scanOptions.h"
#include "scanReport.h"

namespace olvenar {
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
    std::vector<const char*> argv = {"olvenar-scan"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ScanOptions options;
    EXPECT_EQ(ParseScanOptions(static_cast<int>(argv.size()), argv.data(), options), c.error);
    if (*c.error != '\0') continue;
    EXPECT_EQ(options.Scenario.value_or(""), c.scenario ? c.scenario : "");
    EXPECT_EQ(options.Timeout, c.timeout);
  }
}

TEST(ScanReport, PrintsRadiosDevicesAndServicesAndFailsOnAFailedDiscovery) {
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope(loop);
  qmb::TqmbSimAir air(std::filesystem::path(OLVENAR_TEST_DATA) / "scan.json");
  air.Install();
  qmb::TqmbAPI api;
  ASSERT_EQ(api.Load(), 0);
  qmb::TqmbBluetoothRadios radios;
  ASSERT_EQ(qmb::TqmbBluetoothDiscovery::EnumRadios(&radios), 0);

  std::ostringstream out;
  std::ostringstream errors;
  ScanReport report(out, errors);
  bool done = false;
  report.PrintRadios(radios);
  report.Discover(radios, 2, [&] { done = true; });
  loop.advance(qmb::Milliseconds(2560));
  ASSERT_TRUE(done);

  EXPECT_EQ(
      out.str(),
      "radio Microsoft (00:11:22:33:44:55) \"Olvenar\"\n"
      "radio Toshiba (00:11:22:33:44:66) \"Door\"\n"
      "device Microsoft (00:1A:2B:3C:4D:5E) \"Nokia 6230i\" cod=0x5A020C type=\"Smart phone\"\n"
      "service (00:1A:2B:3C:4D:5E) uuid=00001105-0000-1000-8000-00805F9B34FB channel=9 "
      "name=\"OBEX Object Push\"\n"
      "device Microsoft (00:16:94:0B:7C:E3) \"Headset\" cod=0x200404 type=\"Headset\"\n"
      "service (00:16:94:0B:7C:E3) uuid=00001108-0000-1000-8000-00805F9B34FB channel=1 "
      "name=\"Headset\"\n");
  EXPECT_EQ(errors.str(), "olvenar-scan: the discovery on Toshiba failed\n");
  EXPECT_TRUE(report.Failed());
  air.Uninstall();
}

}  // namespace
}  // namespace olvenar
