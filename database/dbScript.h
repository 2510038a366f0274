// Database scripts in isql's form: statements end with the terminator, ";" until SET TERM
// changes it.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace olvenar::db {

struct ScriptStatement {
  std::string Text;  // without its terminator and without the comments before it
  int Line = 0;      // where it starts, counted from 1
};

// Splits a script into its statements. SET TERM statements are applied and left out; quoted
// text and comments never end a statement. Text after the last terminator other than blanks and
// comments raises DatabaseError.
std::vector<ScriptStatement> SplitScript(std::string_view script);

// The statements of the script file; raises DatabaseError when it cannot be read or split.
std::vector<ScriptStatement> ReadScript(const std::filesystem::path& script);

class Transaction;

// Runs each statement and commits it at once, as isql's automatic DDL commit does. A statement
// that fails raises DatabaseError "<failure>line N of <script> failed: <reason>".
void RunStatements(Transaction& transaction, std::span<const ScriptStatement> statements,
                   const std::filesystem::path& script, std::string_view failure);

}  // namespace olvenar::db
