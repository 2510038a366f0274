// Which back-end serves the stacks: the machine's adapters through BlueZ, or the simulated air of
// a scenario file. The window, the headless runner and the command-line tools all choose here.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backends/sim/qmbSimAir.h"

namespace qmb {

enum class TqmbBackendKind { Auto, Bluez, Sim };

struct TqmbBackendChoice {
  TqmbBackendKind Kind = TqmbBackendKind::Auto;
  std::string Scenario;  // the simulated air's scenario file; empty takes the fallback scenario
};

struct TqmbInstalledBackend {
  std::unique_ptr<TqmbSimAir> Air;  // set for simulated radios; must outlive the stack layer
  bool Simulated() const { return Air != nullptr; }
};

// Whether the kernel knows a Bluetooth adapter.
bool qmbHasBluetoothAdapter();

// A command line's choice: the simulated air of the scenario file when one is given, else the
// machine's adapters.
TqmbBackendChoice qmbCommandLineBackend(const std::optional<std::string>& scenario);

// Installs the chosen back-end. Auto takes the adapters when there are any (and the build has the
// BlueZ back-end), else fallbackScenario. Bluez gives each of the machine's adapters a stack
// number of its own, up to four. Raises qmbException for a scenario that cannot be used, and for
// Bluez in a build without the BlueZ back-end.
TqmbInstalledBackend qmbInstallBackend(const TqmbBackendChoice& choice,
                                       const std::string& fallbackScenario = {});

}  // namespace qmb
