/*
 * Builds the window and tray icon from the desktop theme, with a fallback set of eight sizes from
 * the program's Qt resources that is used when the theme has no icon of that name.
 */
#include "appIcon.h"

namespace olvenar {

QIcon OlvenarIcon() {
  QIcon builtIn;
  for (const int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
    builtIn.addFile(QStringLiteral(":/icons/%1x%1/org.olvenar.Olvenar.png").arg(size),
                    QSize(size, size));
  }
  return QIcon::fromTheme(QStringLiteral("org.olvenar.Olvenar"), builtIn);
}

}  // namespace olvenar
