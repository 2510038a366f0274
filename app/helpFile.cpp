/*
 * Picks the guide beside the program when it exists; otherwise it returns the installed path, even
 * if that file is missing too.
 */
#include "helpFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace olvenar {

QString HelpFilePath() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  const QString besideProgram = programFolder.filePath(QStringLiteral("docs/Help.pdf"));
  if (QFileInfo::exists(besideProgram)) return besideProgram;
  return QDir::cleanPath(programFolder.filePath(QStringLiteral("../share/doc/olvenar/Help.pdf")));
}

}  // namespace olvenar
