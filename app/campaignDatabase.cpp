/*
 * Creates, upgrades and opens the campaign database from the schema script the program ships.
 * Opening decides whether to create the database first, then attaches and always runs the schema
 * upgrade and the index-statistics refresh, so a newly made database goes through the same
 * preparation as an existing one.
 */
#include "campaignDatabase.h"

#include <filesystem>

#include "dataFolder.h"
#include "dbCreateDatabase.h"
#include "dbSchemaUpgrade.h"

namespace olvenar {

QString InstalledSchemaScript() {
  return InstalledDataFile(QStringLiteral("olvenar.sql"),
                           QStringLiteral(OLVENAR_SOURCE_SCHEMA_SCRIPT));
}

void CreateCampaignDatabase(const olvenar::db::ConnectionSettings& settings) {
  olvenar::db::CreateDatabase(settings, InstalledSchemaScript().toStdString());
}

void PrepareCampaignDatabase(olvenar::db::Connection& connection) {
  olvenar::db::UpgradeSchema(connection, InstalledSchemaScript().toStdString());
  olvenar::db::RefreshIndexStatistics(connection);
}

std::unique_ptr<olvenar::db::Connection> OpenCampaignDatabase(
    const olvenar::db::ConnectionSettings& settings, bool* created) {
  // Only a local database is ever created here: with a server set, the path is not checked; Server
  // empty and Path missing gives create true.
  const bool create = settings.Server.empty() && !std::filesystem::exists(settings.Path);
  if (create) CreateCampaignDatabase(settings);
  if (created) *created = create;
  auto connection = std::make_unique<olvenar::db::Connection>(settings);
  PrepareCampaignDatabase(*connection);
  return connection;
}

}  // namespace olvenar
