/*
 * Chooses and installs what serves the stack numbers: the BlueZ back-ends or a simulated air. An
 * explicit scenario, or Auto on a machine that lacks BlueZ support or an adapter, leads to a
 * scenario. With a scenario, a TqmbSimAir is built and installed, and the caller must keep it.
 * Without one, each stack number gets the BlueZ back-end that qmbBluezBackends returns for it.
 */
#include "backends/qmbBackendChoice.h"

#include <filesystem>

#include "core/qmbExceptions.h"
#include "stack/qmbBluetoothStack.h"
#ifdef QMB_WITH_BLUEZ
#include "backends/bluez/qmbBluezBackend.h"
#endif

namespace qmb {

namespace {

constexpr const char* kAdapterFolder = "/sys/class/bluetooth";
#ifdef QMB_WITH_BLUEZ
constexpr bool kWithBluez = true;
#else
constexpr bool kWithBluez = false;
#endif

void installAdapters() {
#ifdef QMB_WITH_BLUEZ
  // The back-ends are indexed by stack number; each stack number is installed in turn.
  const auto slots = qmbBluezBackends();
  for (int api = 0; api < QMB_STACK_COUNT; ++api)
    qmbInstallStack(static_cast<TqmbBluetoothApi>(api), slots[static_cast<std::size_t>(api)]);
#else
  throw qmbException(
      "This build has no BlueZ back-end: run on simulated radios with a scenario file, or "
      "rebuild with -DOLVENAR_BLUEZ=ON.");
#endif
}

}  // namespace

bool qmbHasBluetoothAdapter() {
  std::error_code error;
  // The error_code overload makes a missing folder yield no entries instead of throwing, so the
  // result is then false.
  for (const auto& entry : std::filesystem::directory_iterator(kAdapterFolder, error)) {
    if (entry.path().filename().string().starts_with("hci")) return true;
  }
  return false;
}

TqmbBackendChoice qmbCommandLineBackend(const std::optional<std::string>& scenario) {
  if (scenario) return {TqmbBackendKind::Sim, *scenario};
  return {TqmbBackendKind::Bluez, {}};
}

TqmbInstalledBackend qmbInstallBackend(const TqmbBackendChoice& choice,
                                       const std::string& fallbackScenario) {
  std::optional<std::string> scenario;
  switch (choice.Kind) {
    case TqmbBackendKind::Sim:
      // An empty scenario in the choice falls back to fallbackScenario.
      scenario = choice.Scenario.empty() ? fallbackScenario : choice.Scenario;
      break;
    case TqmbBackendKind::Auto:
      if (!kWithBluez || !qmbHasBluetoothAdapter()) scenario = fallbackScenario;
      break;
    case TqmbBackendKind::Bluez:
      break;
  }
  // No scenario means BlueZ, which throws in builds without it; the returned empty Air reports
  // Simulated() false.
  if (!scenario) {
    installAdapters();
    return {};
  }
  auto air = std::make_unique<TqmbSimAir>(*scenario);
  air->Install();
  return {std::move(air)};
}

}  // namespace qmb
