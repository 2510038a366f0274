/*
 * Builds the per-user data folder path from Qt's generic data location, and finds shipped files by
 * handing Qt strings to ShippedFile and back.
 */
#include "dataFolder.h"

#include <QStandardPaths>

#include "shippedFile.h"

namespace olvenar {

QString OlvenarDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Olvenar");
}

QString InstalledDataFile(const QString& fileName, const QString& sourceCopy) {
  return QString::fromStdString(
      ShippedFile(fileName.toStdString(), sourceCopy.toStdString()).string());
}

}  // namespace olvenar
