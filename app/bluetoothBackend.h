// Which stacks serve the window's radios: the settings' back-end choice, with the bundled demo
// scenario wherever the choice needs a scenario and names none.
#pragma once

#include <QString>

#include "appSettings.h"
#include "backends/qmbBackendChoice.h"

namespace olvenar {

// The demo scenario: share/olvenar next to the program's bin folder, or the source tree's copy.
QString InstalledDemoScenario();

// Raises qmbException for a scenario that cannot be used.
qmb::TqmbInstalledBackend InstallBackend(const BackendChoice& choice);

}  // namespace olvenar
