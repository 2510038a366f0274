#include "campaignDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <filesystem>

#include "dbCreateDatabase.h"

namespace qmb {

QString InstalledSchemaScript() {
  if (QCoreApplication::instance()) {
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/olvenar/olvenar.sql");
    if (QFileInfo::exists(installed)) return QDir::cleanPath(installed);
  }
  return QStringLiteral(OLVENAR_SOURCE_SCHEMA_SCRIPT);
}

std::unique_ptr<olvenar::db::Connection> OpenCampaignDatabase(
    const olvenar::db::ConnectionSettings& settings, bool* created) {
  const bool create = settings.Server.empty() && !std::filesystem::exists(settings.Path);
  if (create) {
    std::error_code ignored;  // a folder that cannot be made shows in the creation's own error
    std::filesystem::create_directories(std::filesystem::path(settings.Path).parent_path(),
                                        ignored);
    olvenar::db::CreateDatabase(settings, InstalledSchemaScript().toStdString());
  }
  if (created) *created = create;
  return std::make_unique<olvenar::db::Connection>(settings);
}

}  // namespace qmb
