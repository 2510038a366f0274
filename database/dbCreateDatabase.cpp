#include "dbCreateDatabase.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>

#include "dbError.h"
#include "dbScript.h"
#include "dbText.h"
#include "dbTransaction.h"

namespace olvenar::db {

namespace {

std::optional<std::string> ReadScript(const std::filesystem::path& script) {
  std::ifstream file(script, std::ios::binary);
  std::ostringstream text;
  if (!file || !(text << file.rdbuf())) return std::nullopt;
  return text.str();
}

bool StartsWithWord(std::string_view text, std::string_view word) {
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

void RunScript(Connection& connection, const std::vector<ScriptStatement>& statements,
               const std::filesystem::path& script) {
  Transaction transaction(connection);
  for (const ScriptStatement& statement : statements) {
    if (IsIsqlCommand(statement.Text)) continue;
    try {
      transaction.ExecuteImmediate(statement.Text);
      transaction.Commit();
    } catch (const DatabaseError& error) {
      throw DatabaseError("Cannot create the database " + connection.Name() + ": line " +
                              std::to_string(statement.Line) + " of " + script.string() +
                              " failed: " + error.what(),
                          error.SqlCode(), error.GdsCode());
    }
  }
}

}  // namespace

void CreateDatabase(const ConnectionSettings& settings, const std::filesystem::path& script) {
  const std::string refusal = "Cannot create the database " + DatabaseName(settings) + ": ";
  if (!settings.Server.empty()) throw DatabaseError(refusal + "only a local file can be created");
  if (std::filesystem::exists(settings.Path)) {
    throw DatabaseError(refusal + "the file already exists");
  }
  const std::optional<std::string> text = ReadScript(script);
  if (!text) throw DatabaseError(refusal + "cannot read the script " + script.string());
  // A folder that cannot be made shows in the engine's own error.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(settings.Path).parent_path(), ignored);
  std::vector<ScriptStatement> statements;
  try {
    statements = SplitScript(*text);
  } catch (const DatabaseError& error) {
    throw DatabaseError(refusal + script.string() + ": " + error.what());
  }

  Connection connection(settings, OpenMode::CreateNew);
  try {
    RunScript(connection, statements, script);
  } catch (const DatabaseError&) {
    try {
      connection.Drop();
    } catch (const DatabaseError&) {
      // The script's error is the one worth reporting.
    }
    throw;
  }
}

}  // namespace olvenar::db
