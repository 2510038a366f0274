/*
 * Splits script text in isql's form into statements and runs them one commit at a time.
 * SplitScript walks the text with the current terminator and uses SkipOpaque to step over quoted
 * text and comments, so a terminator inside them never ends a statement. It counts lines as it
 * goes, and it applies SET TERM statements instead of keeping them. ReadScript loads a file whole
 * and puts its path before any splitting error; RunStatements wraps an execution error with the
 * failing statement's line.
 */
#include "dbScript.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>

#include "dbError.h"
#include "dbSqlText.h"
#include "dbText.h"
#include "dbTransaction.h"

namespace olvenar::db {

namespace {

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Skips blanks and comments.
std::size_t SkipGap(std::string_view script, std::size_t position) {
  while (position < script.size()) {
    if (IsBlank(script[position])) {
      ++position;
    } else if (script.substr(position).starts_with("--") ||
               script.substr(position).starts_with("/*")) {
      position = SkipOpaque(script, position);
    } else {
      break;
    }
  }
  return position;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// "SET TERM <new terminator>" gives the new terminator.
std::optional<std::string> NewTerminator(std::string_view statement) {
  std::size_t i = 0;
  for (std::string_view word : {"SET", "TERM"}) {
    if (!detail::EqualsIgnoringCase(statement.substr(i, word.size()), word)) return std::nullopt;
    i += word.size();
    if (i >= statement.size() || !IsBlank(statement[i])) return std::nullopt;
    while (i < statement.size() && IsBlank(statement[i]))
      ++i;
  }
  std::string_view terminator = statement.substr(i);
  if (terminator.empty() || std::any_of(terminator.begin(), terminator.end(), IsBlank)) {
    throw DatabaseError("Invalid SET TERM statement: " + std::string(statement));
  }
  return std::string(terminator);
}

}  // namespace

std::vector<ScriptStatement> SplitScript(std::string_view script) {
  std::vector<ScriptStatement> statements;
  std::string terminator = ";";
  int line = 1;
  // Newlines are counted only from the previous statement's start, so the scan stays linear in the
  // script's length.
  std::size_t counted = 0;
  std::size_t position = SkipGap(script, 0);
  while (position < script.size()) {
    const std::size_t start = position;
    line += static_cast<int>(std::count(script.begin() + static_cast<std::ptrdiff_t>(counted),
                                        script.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    counted = start;

    // An opaque span is stepped over whole, anything else one character at a time. The terminator
    // is matched exactly, without regard to letter case.
    while (position < script.size() && !script.substr(position).starts_with(terminator)) {
      const std::size_t end = SkipOpaque(script, position);
      position = end != position ? end : position + 1;
    }
    // Only unterminated text can get here, because SkipGap has already consumed any trailing
    // blanks and comments.
    if (position >= script.size()) {
      throw DatabaseError("The statement at line " + std::to_string(line) +
                          " has no terminator \"" + terminator + "\"");
    }
    const std::string_view text = TrimRight(script.substr(start, position - start));
    // Skipping the gap now makes the next start, and its line number, point at the text itself
    // rather than a comment.
    position = SkipGap(script, position + terminator.size());

    // Checked on the trimmed text. Empty text, as between ";;", adds nothing.
    if (auto newTerminator = NewTerminator(text)) {
      terminator = *std::move(newTerminator);
    } else if (!text.empty()) {
      statements.push_back(ScriptStatement{std::string(text), line});
    }
  }
  return statements;
}

std::vector<ScriptStatement> ReadScript(const std::filesystem::path& script) {
  std::ifstream file(script, std::ios::binary);
  std::ostringstream text;
  // Inserting a buffer that yields no characters sets failbit, so an empty file is also reported
  // as unreadable.
  if (!file || !(text << file.rdbuf())) {
    throw DatabaseError("cannot read the script " + script.string());
  }
  try {
    return SplitScript(text.str());
  } catch (const DatabaseError& error) {
    throw DatabaseError(script.string() + ": " + error.what());
  }
}

void RunStatements(Transaction& transaction, std::span<const ScriptStatement> statements,
                   const std::filesystem::path& script, std::string_view failure) {
  for (const ScriptStatement& statement : statements) {
    try {
      transaction.ExecuteImmediate(statement.Text);
      // Each statement commits at once, so a later failure leaves earlier ones in place. The
      // wrapped error keeps the codes and the Unreachable flag for callers such as
      // CreateVersionTable.
      transaction.Commit();
    } catch (const DatabaseError& error) {
      throw DatabaseError(std::string(failure) + "line " + std::to_string(statement.Line) + " of " +
                              script.string() + " failed: " + error.what(),
                          error.SqlCode(), error.GdsCode(), error.Unreachable());
    }
  }
}

}  // namespace olvenar::db
