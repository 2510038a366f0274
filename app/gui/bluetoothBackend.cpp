#include "bluetoothBackend.h"

#include <QDir>

#include "dataFolder.h"
#include "toolStacks.h"

namespace qmb {

QString InstalledDemoScenario() {
  return InstalledDataFile(QStringLiteral("demo.json"),
                           QStringLiteral(OLVENAR_SOURCE_DEMO_SCENARIO));
}

bool HasBluetoothAdapter() {
  return !QDir(QStringLiteral("/sys/class/bluetooth"))
              .entryList({QStringLiteral("hci*")}, QDir::AllEntries | QDir::System)
              .isEmpty();
}

InstalledBackend InstallBackend(const BackendChoice& choice) {
  std::optional<std::string> scenario;
  switch (choice.Kind) {
    case BackendChoice::Kind::Sim:
      scenario = choice.Scenario.isEmpty() ? InstalledDemoScenario().toStdString()
                                           : choice.Scenario.toStdString();
      break;
    case BackendChoice::Kind::Auto:
      if (!HasBluetoothAdapter()) scenario = InstalledDemoScenario().toStdString();
      break;
    case BackendChoice::Kind::Bluez:
      break;
  }
  return InstalledBackend{olvenar::InstallToolStacks(scenario)};
}

}  // namespace qmb
