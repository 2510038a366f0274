// The simulated air: radios and phones from a scenario, served as stack back-ends.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backends/sim/qmbSimScenario.h"

namespace qmb {

class TqmbSimDepartures;
class TqmbSimPushServers;
class TqmbSimRadio;

class TqmbSimAir {
 public:
  // Both raise qmbEScenario for a scenario that cannot be used.
  explicit TqmbSimAir(const std::filesystem::path& scenarioFile);
  TqmbSimAir(const std::string& jsonText, const std::filesystem::path& baseFolder);
  ~TqmbSimAir();
  TqmbSimAir(const TqmbSimAir&) = delete;
  TqmbSimAir& operator=(const TqmbSimAir&) = delete;

  const TqmbSimScenario& Scenario() const { return scenario_; }

  // Serves every radio's stack number with a fresh radio and starts the phones' Object Push
  // servers. The air's time starts now on the current event loop: presence windows count from
  // here, and a phone's links drop when its window ends. Raises qmbEScenario when the phones need
  // more open files than the process may have.
  void Install();
  // Takes back the stack numbers this air still serves and stops the servers.
  void Uninstall();

 private:
  TqmbSimScenario scenario_;
  std::vector<std::shared_ptr<TqmbSimRadio>> radios_;
  std::shared_ptr<TqmbSimPushServers> pushServers_;
  std::unique_ptr<TqmbSimDepartures> departures_;
};

}  // namespace qmb
