/*
 * Turns the settings' back-end choice into the library's installed back-end, giving it a copy of
 * the bundled demo scenario in the user's data folder as the scenario to use. PrepareDemoScenario
 * copies the shipped file there only when the copy is missing or differs, and returns the shipped
 * path whenever a step fails.
 */
#include "bluetoothBackend.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "dataFolder.h"

namespace olvenar {

namespace {

// Auto and any value outside the three listed map to the library's Auto.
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

QString PrepareDemoScenario(const QString& dataFolder, const QString& shipped) {
  const QString folder = dataFolder + QStringLiteral("/demo");
  const QString copy = folder + QStringLiteral("/demo.json");
  QFile source(shipped);
  // A shipped file that cannot be read, or a folder that cannot be made, keeps the shipped path
  // without trying to copy.
  if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(folder)) return shipped;
  const QByteArray scenario = source.readAll();
  QFile existing(copy);
  // An identical copy is returned untouched, so a call that finds nothing new writes nothing.
  if (existing.open(QIODevice::ReadOnly) && existing.readAll() == scenario) return copy;
  // QSaveFile replaces the copy only on commit, so a short write or a failed commit leaves the
  // previous copy whole.
  QSaveFile target(copy);
  if (!target.open(QIODevice::WriteOnly) || target.write(scenario) != scenario.size() ||
      !target.commit()) {
    return shipped;
  }
  return copy;
}

qmb::TqmbInstalledBackend InstallBackend(const BackendChoice& choice) {
  return qmb::qmbInstallBackend(
      {libraryKind(choice.Kind), choice.Scenario.toStdString()},
      PrepareDemoScenario(OlvenarDataFolder(), InstalledDemoScenario()).toStdString());
}

}  // namespace olvenar
