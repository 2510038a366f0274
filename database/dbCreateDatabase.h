// Making a new local campaign database from the schema script.
#pragma once

#include <filesystem>

#include "dbConnection.h"

namespace olvenar::db {

// Creates settings.Path (default character set UTF8, its folder as needed) through the embedded
// engine and runs every
// statement of the isql script, each committed on its own as isql's automatic DDL commit does.
// Refuses, with a DatabaseError naming the cause, a server database, an existing file or an
// unreadable script; a statement that fails removes the half-made file again.
void CreateDatabase(const ConnectionSettings& settings, const std::filesystem::path& script);

}  // namespace olvenar::db
