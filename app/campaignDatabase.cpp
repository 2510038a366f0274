#include "campaignDatabase.h"

#include <filesystem>

#include "dataFolder.h"
#include "dbCreateDatabase.h"

namespace olvenar {

QString InstalledSchemaScript() {
  return InstalledDataFile(QStringLiteral("olvenar.sql"),
                           QStringLiteral(OLVENAR_SOURCE_SCHEMA_SCRIPT));
}

void CreateCampaignDatabase(const olvenar::db::ConnectionSettings& settings) {
  olvenar::db::CreateDatabase(settings, InstalledSchemaScript().toStdString());
}

std::unique_ptr<olvenar::db::Connection> OpenCampaignDatabase(
    const olvenar::db::ConnectionSettings& settings, bool* created) {
  const bool create = settings.Server.empty() && !std::filesystem::exists(settings.Path);
  if (create) CreateCampaignDatabase(settings);
  if (created) *created = create;
  return std::make_unique<olvenar::db::Connection>(settings);
}

}  // namespace olvenar
