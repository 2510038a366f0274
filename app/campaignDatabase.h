// Opening the campaign database the program runs on.
#pragma once

#include <QString>
#include <memory>

#include "dbConnection.h"

namespace olvenar {

// The installed schema script: share/olvenar next to the program's bin folder, or the source
// tree's copy when the program runs from its build folder.
QString InstalledSchemaScript();

// A new local campaign database from the installed schema script. Raises DatabaseError.
void CreateCampaignDatabase(const olvenar::db::ConnectionSettings& settings);

// Readies an attached database for a run: one an older program made is brought up to date from
// the installed schema script, and the index statistics are refreshed. Raises DatabaseError with
// the reason.
void PrepareCampaignDatabase(olvenar::db::Connection& connection);

// Attaches to the database and prepares it; a local file that does not exist yet is first created
// from the schema script, and created is set. Raises DatabaseError with the reason.
std::unique_ptr<olvenar::db::Connection> OpenCampaignDatabase(
    const olvenar::db::ConnectionSettings& settings, bool* created = nullptr);

}  // namespace olvenar
