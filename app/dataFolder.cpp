#include "dataFolder.h"

#include <QStandardPaths>

namespace qmb {

QString OlvenarDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Olvenar");
}

}  // namespace qmb
