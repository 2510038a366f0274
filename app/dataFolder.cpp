#include "dataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace olvenar {

QString OlvenarDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Olvenar");
}

QString InstalledDataFile(const QString& fileName, const QString& sourceCopy) {
  if (QCoreApplication::instance()) {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/olvenar/") + fileName;
    if (QFileInfo::exists(installed)) return QDir::cleanPath(installed);
  }
  return sourceCopy;
}

}  // namespace olvenar
