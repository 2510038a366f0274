// Which stacks serve the window's radios: the settings' back-end choice, with the bundled demo
// scenario (the user's copy) wherever the choice needs a scenario and names none.
#pragma once

#include <QString>

#include "appSettings.h"
#include "backends/qmbBackendChoice.h"

namespace olvenar {

// The demo scenario: share/olvenar next to the program's bin folder, or the source tree's copy.
QString InstalledDemoScenario();

// The demo scenario the program runs: a current copy of shipped in dataFolder/demo, so the demo
// phones' inboxes, which lie beside their scenario, are folders the user may write
// (dataFolder/demo/inbox/<phone>). Returns shipped itself when the copy cannot be made.
QString PrepareDemoScenario(const QString& dataFolder, const QString& shipped);

// Raises qmbException for a scenario that cannot be used.
qmb::TqmbInstalledBackend InstallBackend(const BackendChoice& choice);

}  // namespace olvenar
