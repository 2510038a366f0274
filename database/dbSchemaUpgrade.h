// Keeping a campaign database in step with the program: its schema version, the upgrade of a
// database an older program made, and fresh index statistics.
#pragma once

#include <chrono>
#include <filesystem>

#include "dbConnection.h"
#include "dbTransaction.h"

namespace olvenar::db {

// The version the schema script records in a new database. Raise both with every change of the
// script that databases made before need.
inline constexpr int kSchemaVersion = 2;

// The newest version recorded in the database; 1 for a database made before versions were kept.
int SchemaVersion(Transaction& transaction);

// Brings a database of an older version up to the script: creates the tables and indexes it
// lacks, runs every "create or alter" statement of the script again (procedures, triggers,
// views, exceptions) and records kSchemaVersion; each step is committed on its own and does
// nothing where the database has it already. A database of this version or a newer one is left
// alone. When another program is upgrading the same database, waits up to `patience` for it to
// finish instead. Raises DatabaseError "Cannot bring the database NAME up to date: ...".
void UpgradeSchema(Connection& connection, const std::filesystem::path& script,
                   std::chrono::milliseconds patience = std::chrono::minutes(2));

// Recomputes the statistics the optimiser chooses indexes by, for every index of the campaign
// tables, each in a short transaction of its own so that other work goes on in between.
void RefreshIndexStatistics(Connection& connection);

}  // namespace olvenar::db
