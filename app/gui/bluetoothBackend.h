// Which stacks serve the window's radios: the machine's adapters, or a simulated air.
#pragma once

#include <QString>
#include <memory>

#include "appSettings.h"
#include "backends/sim/qmbSimAir.h"

namespace qmb {

// The demo scenario: share/olvenar next to the program's bin folder, or the source tree's copy.
QString InstalledDemoScenario();
// Whether the kernel knows a Bluetooth adapter.
bool HasBluetoothAdapter();

struct InstalledBackend {
  std::unique_ptr<TqmbSimAir> Air;  // set for simulated radios; must outlive the stack layer
  bool Simulated() const { return Air != nullptr; }
};

// Auto takes the adapters when there are any, else the demo scenario. Raises qmbException for a
// scenario that cannot be used.
InstalledBackend InstallBackend(const BackendChoice& choice);

}  // namespace qmb
