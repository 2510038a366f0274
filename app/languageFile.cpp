#include "languageFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "dataFolder.h"

namespace olvenar {

QString InstalledLanguageFile() {
  return InstalledDataFile(QString::fromUtf16(kLanguageFileName),
                           QStringLiteral(OLVENAR_SOURCE_LANGUAGE_FILE));
}

QString PrepareLanguageFile(const QString& dataFolder, const QString& seed) {
  const QString path = dataFolder + u'/' + QString::fromUtf16(kLanguageFileName);
  if (QFileInfo::exists(path)) return path;
  QDir().mkpath(dataFolder);
  if (QFile::copy(seed, path)) {
    // The installed copy may be read-only; the user's copy is there to be written.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                               QFile::ReadOther);
  }
  return path;
}

}  // namespace olvenar
