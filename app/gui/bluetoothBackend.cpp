#include "bluetoothBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "toolStacks.h"

namespace qmb {

QString InstalledDemoScenario() {
  if (QCoreApplication::instance()) {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/olvenar/demo.json");
    if (QFileInfo::exists(installed)) return QDir::cleanPath(installed);
  }
  return QStringLiteral(OLVENAR_SOURCE_DEMO_SCENARIO);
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
