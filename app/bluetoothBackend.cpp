#include "bluetoothBackend.h"

#include "dataFolder.h"

namespace olvenar {

namespace {

qmb::TqmbBackendKind libraryKind(BackendKind kind) {
  switch (kind) {
    case BackendKind::Bluez:
      return qmb::TqmbBackendKind::Bluez;
    case BackendKind::Sim:
      return qmb::TqmbBackendKind::Sim;
    case BackendKind::Auto:
      break;
  }
  return qmb::TqmbBackendKind::Auto;
}

}  // namespace

QString InstalledDemoScenario() {
  return InstalledDataFile(QStringLiteral("demo.json"),
                           QStringLiteral(OLVENAR_SOURCE_DEMO_SCENARIO));
}

qmb::TqmbInstalledBackend InstallBackend(const BackendChoice& choice) {
  return qmb::qmbInstallBackend({libraryKind(choice.Kind), choice.Scenario.toStdString()},
                                InstalledDemoScenario().toStdString());
}

}  // namespace olvenar
