/*
 * Builds the paths where prepared content is written: one folder per radio under the data folder,
 * one subfolder per phone named from its address, and the campaign's file name inside that. A file
 * name that could leave the phone's folder raises ContentError before any path is formed.
 */
#include "contentFolders.h"

#include <QDir>

#include "contentError.h"
#include "dataFolder.h"

namespace olvenar {

bool IsPlainFileName(const QString& name) {
  return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
         !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QChar(0));
}

QString RadioWorkFolder(int radio) {
  return OlvenarDataFolder() + QLatin1Char('/') + QString::number(radio) + QLatin1Char('/');
}

bool CreateRadioWorkFolders() {
  bool created = true;
  // mkpath runs before the &&, so one failed radio folder does not stop the rest being tried;
  // mkpath also makes a missing data folder.
  for (int radio = 0; radio < kRadioCount; ++radio)
    created = QDir().mkpath(RadioWorkFolder(radio)) && created;
  return created;
}

QString DeviceFolderName(const QString& address) {
  QString name = address;
  // Only these three characters go: an address without them comes back unchanged.
  name.remove(QLatin1Char(':')).remove(QLatin1Char('(')).remove(QLatin1Char(')'));
  return name;
}

QString PreparedFilePath(int radio, const QString& address, const QString& fileName) {
  if (!IsPlainFileName(fileName))
    throw ContentError("The campaign file name \"" + fileName.toStdString() +
                       "\" is not a plain file name; nothing is sent to " + address.toStdString() +
                       ".");
  return RadioWorkFolder(radio) + DeviceFolderName(address) + QLatin1Char('/') + fileName;
}

}  // namespace olvenar
