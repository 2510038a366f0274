/*
 * Maps the settings' back-end choice to the library's kind and installs it, naming the shipped
 * demo scenario directly, with no copy in the data folder. Auto and any value outside the three
 * listed map to the library's Auto.
 */
#include "bluetoothBackend.h"

#include "dataFolder.h"

namespace qmb {

namespace {

TqmbBackendKind libraryKind(BackendKind kind) {
  switch (kind) {
    case BackendKind::Bluez:
      return TqmbBackendKind::Bluez;
    case BackendKind::Sim:
      return TqmbBackendKind::Sim;
    case BackendKind::Auto:
      break;
  }
  return TqmbBackendKind::Auto;
}

}  // namespace

QString InstalledDemoScenario() {
  return InstalledDataFile(QStringLiteral("demo.json"),
                           QStringLiteral(OLVENAR_SOURCE_DEMO_SCENARIO));
}

TqmbInstalledBackend InstallBackend(const BackendChoice& choice) {
  return qmbInstallBackend({libraryKind(choice.Kind), choice.Scenario.toStdString()},
                           InstalledDemoScenario().toStdString());
}

}  // namespace qmb
