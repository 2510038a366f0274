// A virtual-time loop with a scenario's air installed on it, removed again after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/sim/qmbSimAir.h"
#include "core/qmbFuncs.h"
#include "core/qmbVirtualLoop.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar::testing {

using namespace qmb;

inline TqmbBdAddr Address(const char* text) {
  return qmbStringToAddress(text);
}

// What a blocking inquiry on a worker returned, and when.
struct InquiryOutcome {
  bool Done = false;
  std::optional<std::vector<TqmbBdAddr>> Addresses;
  std::int64_t AtMs = -1;
};

class SimAirFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    air.reset();
    qmbRemoveAllStacks();
  }

  // The air's time starts now; paths in the scenario are relative to baseFolder.
  void Install(const std::string& scenarioJson, const std::filesystem::path& baseFolder = {}) {
    air = std::make_unique<TqmbSimAir>(scenarioJson, baseFolder);
    air->Install();
  }

  TqmbStackBackendPtr Radio(TqmbBluetoothApi api) {
    auto radio = qmbStackBackend(api);
    EXPECT_NE(radio, nullptr) << "no radio on stack " << qmbStackName(api);
    return radio;
  }

  // Runs Inquiry on a worker as a discovery does; the outcome is complete once Done is set.
  std::shared_ptr<InquiryOutcome> StartInquiry(TqmbBluetoothApi api, std::uint8_t length,
                                               bool knownOnly = false) {
    auto outcome = std::make_shared<InquiryOutcome>();
    workerStop = loop.startWorker(
        [this, radio = Radio(api), outcome, length, knownOnly](std::stop_token stop) {
          outcome->Addresses = radio->Inquiry(length, knownOnly, stop);
          outcome->AtMs = loop.elapsedMs();
          outcome->Done = true;
        });
    loop.runUntilIdle();
    return outcome;
  }

  VirtualLoop loop;
  ScopedEventLoop scope{loop};
  std::unique_ptr<TqmbSimAir> air;
  std::stop_source workerStop;
};

}  // namespace olvenar::testing
