// olvenar-scan on the machine's adapters, here a mocked Bluetooth daemon with several of them.
#include <gtest/gtest.h>

#include <sstream>

#include "FakeBluezDaemon.h"
#include "backends/bluez/qmbBluezBackend.h"
#include "core/qmbVirtualLoop.h"
#include "scanReport.h"
#include "stack/qmbAPI.h"

namespace olvenar::testing {
namespace {

class ScanBluezTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = FakeBluezDaemon::MissingTool();
    // A non-empty message names a tool the fake daemon needs, so machines without that tool skip
    // these tests instead of failing them.
    if (!missing.empty()) GTEST_SKIP() << missing;
    mock = std::make_unique<FakeBluezDaemon>();
    mock->StartDaemon();
  }

  // Removes the stacks RadioLines installed, so the next test starts with none.
  void TearDown() override { qmb::qmbRemoveAllStacks(); }

  // What PrintRadios prints for the adapters of the mock, errors included.
  std::string RadioLines() {
    // One backend slot per stack number, all talking to the mock's address, each installed under
    // its own index up to QMB_STACK_COUNT.
    const auto slots = qmb::qmbBluezBackends(mock->Address());
    for (int api = 0; api < qmb::QMB_STACK_COUNT; ++api) {
      qmb::qmbInstallStack(static_cast<qmb::TqmbBluetoothApi>(api),
                           slots[static_cast<std::size_t>(api)]);
    }
    qmb::TqmbAPI api;
    qmb::TqmbBluetoothRadios radios;
    // A failed load or enumeration returns text that can never equal the expected lines, so the
    // comparison fails visibly.
    if (api.Load() != 0 || qmb::TqmbBluetoothDiscovery::EnumRadios(&radios) != 0) return "no radio";
    // Errors land among the lines, where the comparison shows them.
    std::ostringstream printed;
    ScanReport(printed, printed).PrintRadios(radios);
    return printed.str();
  }

  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  std::unique_ptr<FakeBluezDaemon> mock;
};

TEST_F(ScanBluezTest, EveryAdapterIsListedUnderItsOwnInterfaceName) {
  mock->AddAdapter("hci1", "Olvenar Hall");
  // hci1 is added before hci0, yet the lines come in interface-name order and each address follows
  // the interface number, not the order of adding.
  mock->AddAdapter("hci0", "Olvenar Door");
  EXPECT_EQ(RadioLines(),
            "radio hci0 (00:01:02:03:04:05) \"Olvenar Door\"\n"
            "radio hci1 (01:02:03:04:05:06) \"Olvenar Hall\"\n");
}

TEST_F(ScanBluezTest, AnAdapterBeyondTheFourthIsListedAsUnused) {
  for (const char* name : {"hci0", "hci1", "hci2", "hci3", "hci4"})
    mock->AddAdapter(name, std::string("Radio ") + name);
  const std::string lines = RadioLines();
  // Five adapters against four radio slots: hci3 takes the last slot and hci4 is reported as
  // unused.
  EXPECT_NE(lines.find("radio hci3 (03:04:05:06:07:08) \"Radio hci3\"\n"), std::string::npos);
  EXPECT_NE(lines.find("unused hci4 \"Radio hci4\" all four radio slots are taken\n"),
            std::string::npos);
}

}  // namespace
}  // namespace olvenar::testing
