/*
 * Builds radios, phones and the phones' push servers from a loaded scenario and installs the
 * radios as stack back-ends. Install creates one clock and shares it, with the phones and push
 * servers, among every radio and the departures watcher. Uninstall removes only the stack numbers
 * that still hold this air's radios. The destructor runs Uninstall, so an air going away takes its
 * radios back with it.
 */
#include "backends/sim/qmbSimAir.h"

#include "backends/sim/qmbSimDepartures.h"
#include "backends/sim/qmbSimPhones.h"
#include "backends/sim/qmbSimPushServers.h"
#include "backends/sim/qmbSimRadio.h"
#include "backends/sim/qmbSimScenarioReader.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

TqmbSimAir::TqmbSimAir(const std::filesystem::path& scenarioFile)
    : scenario_(qmbLoadSimScenario(scenarioFile)) {}

TqmbSimAir::TqmbSimAir(const std::string& jsonText, const std::filesystem::path& baseFolder)
    : scenario_(qmbReadSimScenario(jsonText, baseFolder)) {}

TqmbSimAir::~TqmbSimAir() {
  Uninstall();
}

void TqmbSimAir::Install() {
  // Installing again first takes down the previous radios and servers, so only one set is live.
  Uninstall();
  // Each call starts the air's time afresh on the current loop.
  const TqmbSimClock clock(EventLoop::current(), scenario_.TimeScale);
  const auto phones = std::make_shared<const TqmbSimPhones>(scenario_.Phones, clock);
  pushServers_ = std::make_shared<TqmbSimPushServers>(scenario_.Phones);
  departures_ = std::make_unique<TqmbSimDepartures>(phones, pushServers_, clock);
  for (const TqmbSimRadioProfile& profile : scenario_.Radios) {
    auto radio = std::make_shared<TqmbSimRadio>(profile, phones, pushServers_, clock);
    qmbInstallStack(profile.Api, radio);
    radios_.push_back(std::move(radio));
  }
}

void TqmbSimAir::Uninstall() {
  // Radios were made in scenario order, one per declared radio.
  for (std::size_t index = 0; index < radios_.size(); ++index) {
    const TqmbBluetoothApi api = scenario_.Radios[index].Api;
    // A stack number that another back-end has taken over since then is left alone.
    if (qmbStackBackend(api) == radios_[index]) qmbRemoveStack(api);
  }
  radios_.clear();
  // The departure timers go before the servers stop, so none of them reaches the stopped servers.
  departures_.reset();
  // Radios handed out before may outlive the air; their links fail from now on.
  if (pushServers_) pushServers_->Stop();
  pushServers_.reset();
}

}  // namespace qmb
