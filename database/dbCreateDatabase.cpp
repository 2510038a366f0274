/*
 * Creates a new local database and fills it from an isql schema script. CreateDatabase first
 * refuses a server target or an existing file. It then reads the script, removes the statements
 * that are isql commands rather than SQL, and makes the parent folder. Finally it creates the
 * database through a CreateNew Connection and runs the rest in one Transaction. A DatabaseError
 * while running drops the new database before the error is rethrown.
 */
#include "dbCreateDatabase.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "dbError.h"
#include "dbScript.h"
#include "dbText.h"
#include "dbTransaction.h"

namespace olvenar::db {

namespace {

bool StartsWithWord(std::string_view text, std::string_view word) {
  // The word must be followed by whitespace or end the text, so "COMMITTED" is not COMMIT; case is
  // ignored.
  return detail::EqualsIgnoringCase(text.substr(0, word.size()), word) &&
         (text.size() == word.size() ||
          std::isspace(static_cast<unsigned char>(text[word.size()])));
}

// Commands of isql itself; the module commits every statement anyway.
bool IsIsqlCommand(std::string_view statement) {
  for (std::string_view command : {"COMMIT", "SET AUTODDL", "SET SQL DIALECT", "SET NAMES"}) {
    if (StartsWithWord(statement, command)) return true;
  }
  return false;
}

}  // namespace

void CreateDatabase(const ConnectionSettings& settings, const std::filesystem::path& script) {
  const std::string refusal = "Cannot create the database " + DatabaseName(settings) + ": ";
  if (!settings.Server.empty()) throw DatabaseError(refusal + "only a local file can be created");
  if (std::filesystem::exists(settings.Path)) {
    throw DatabaseError(refusal + "the file already exists");
  }
  std::vector<ScriptStatement> statements;
  try {
    statements = ReadScript(script);
  } catch (const DatabaseError& error) {
    throw DatabaseError(refusal + error.what());
  }
  std::erase_if(statements,
                [](const ScriptStatement& statement) { return IsIsqlCommand(statement.Text); });
  // A folder that cannot be made shows in the engine's own error.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(settings.Path).parent_path(), ignored);

  // Declared outside the try so that the catch can still Drop it.
  Connection connection(settings, OpenMode::CreateNew);
  try {
    Transaction transaction(connection);
    RunStatements(transaction, statements, script, refusal);
  } catch (const DatabaseError&) {
    try {
      connection.Drop();
    } catch (const DatabaseError&) {
      // The script's error is the one worth reporting.
    }
    // Rethrows the original script error, with its own codes, not the Drop's.
    throw;
  }
}

}  // namespace olvenar::db
