/*
 * Reads a database's schema version from the SCHEMA_VERSION table and brings older databases up to
 * the script by replaying its create statements. UpgradeSchema first makes sure the version table
 * exists, using one transaction, then claims the upgrade by inserting the new version's row in a
 * second transaction that stays open to the end; another program's insert then fails with a
 * conflict, and that program polls until the version is reached or the deadline passes. Tables and
 * indexes the system tables already list are skipped, "create or alter" statements are rerun and
 * every other statement is ignored; each statement commits on its own. RefreshIndexStatistics
 * lists the non-system indexes first, then recomputes each one under its own commit.
 */
#include "dbSchemaUpgrade.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "dbError.h"
#include "dbFirebird.h"
#include "dbScript.h"
#include "dbStatement.h"
#include "dbText.h"

namespace olvenar::db {

namespace {

using Clock = std::chrono::steady_clock;

// Upper case, as the system tables store names, so it compares directly with names that
// ObjectCreatedBy upper-cases.
constexpr const char* kVersionTable = "SCHEMA_VERSION";
// How often a program waiting for another one's upgrade looks again.
constexpr std::chrono::milliseconds kPollPause{200};

// A table or an index that a statement of the script creates.
struct SchemaObject {
  bool IsTable = false;
  std::string Name;  // as the system tables keep it: upper case
};

// The patterns are anchored at the start of the text, which SplitScript delivers without leading
// blanks or comments. "create table foo (...)" gives {true, "FOO"}. For indexes the name is group
// 4, because groups 1 to 3 are the optional unique and direction words. A quoted name does not
// match \w+ and gives nullopt, as do "recreate" and "create or alter".
std::optional<SchemaObject> ObjectCreatedBy(const std::string& statement) {
  static const std::regex table(R"(^create\s+table\s+(\w+))", std::regex::icase);
  static const std::regex index(
      R"(^create\s+(unique\s+)?((asc|ascending|desc|descending)\s+)?index\s+(\w+))",
      std::regex::icase);
  std::smatch match;
  if (std::regex_search(statement, match, table))
    return SchemaObject{true, detail::UpperAscii(match.str(1))};
  if (std::regex_search(statement, match, index))
    return SchemaObject{false, detail::UpperAscii(match.str(4))};
  return std::nullopt;
}

bool CreatesOrAlters(const std::string& statement) {
  static const std::regex createOrAlter(R"(^create\s+or\s+alter\s)", std::regex::icase);
  return std::regex_search(statement, createOrAlter);
}

// True when the query yields any row; the name is compared exactly, so the caller passes it
// upper-cased.
bool Exists(Transaction& transaction, const SchemaObject& object) {
  Statement query(transaction, object.IsTable
                                   ? "select 1 from RDB$RELATIONS where RDB$RELATION_NAME = :name"
                                   : "select 1 from RDB$INDICES where RDB$INDEX_NAME = :name");
  query.Set("name", object.Name);
  return query.Open().Next().has_value();
}

// The check and the creation are separate steps, so another program can create the object between
// them and make the statement fail; CreateVersionTable retries in that case.
void CreateUnlessThere(Transaction& transaction, const ScriptStatement& statement,
                       const SchemaObject& object, const std::filesystem::path& script,
                       const std::string& failure) {
  if (!Exists(transaction, object)) {
    RunStatements(transaction, std::span(&statement, 1), script, failure);
  }
}

// The version table, made before the upgrade is claimed: another program may be making it at
// this moment, and then its statement is the one that counts, once it is committed.
void CreateVersionTable(Transaction& transaction, const ScriptStatement& statement,
                        const SchemaObject& object, const std::filesystem::path& script,
                        const std::string& failure, Clock::time_point deadline) {
  // Retries until the table exists, once the other program's creation is committed, or until the
  // deadline. An unreachable server is rethrown at once.
  for (;;) {
    try {
      CreateUnlessThere(transaction, statement, object, script, failure);
      return;
    } catch (const DatabaseError& error) {
      transaction.Rollback();
      if (error.Unreachable() || Clock::now() >= deadline) throw;
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

// Another transaction holds the row or has just written the same key.
bool IsConflict(const DatabaseError& error) {
  // Only these GDS codes count as a conflict; any other error, such as a missing table, is
  // rethrown by ClaimUpgrade.
  for (const ISC_STATUS code :
       {isc_lock_conflict, isc_deadlock, isc_update_conflict, isc_unique_key_violation}) {
    if (error.GdsCode() == code) return true;
  }
  return false;
}

void RecordSchemaVersion(Transaction& transaction) {
  Statement(transaction, "insert into SCHEMA_VERSION (SCHEMA_VERSION_NUMBER) values (:version)")
      .Set("version", std::int64_t{kSchemaVersion})
      .Execute();
}

// Takes the upgrade by adding the new version's row in `claim`, which stays uncommitted until the
// upgrade is done: meanwhile another program's claim fails, and it waits. False when the database
// reached the version while waiting.
bool ClaimUpgrade(Transaction& claim, const std::string& failure, Clock::time_point deadline) {
  // The version is checked again on every pass: once another program commits its claim,
  // max(version) reaches kSchemaVersion and this returns false without running anything.
  for (;;) {
    if (SchemaVersion(claim) >= kSchemaVersion) return false;
    try {
      RecordSchemaVersion(claim);
      return true;
    } catch (const DatabaseError& error) {
      claim.Rollback();
      if (!IsConflict(error)) throw;
      // The message keeps the server's text and codes. For example, with the default two minutes
      // of patience, a conflict still seen at 2:00 ends the wait here.
      if (Clock::now() >= deadline) {
        throw DatabaseError(failure + "another program has been upgrading it for too long (" +
                                error.what() + "); start again once it is done",
                            error.SqlCode(), error.GdsCode());
      }
    }
    std::this_thread::sleep_for(kPollPause);
  }
}

}  // namespace

// A missing table gives 1. An empty table also gives 1, because max over no rows is NULL. Rows
// holding 1 and 2 give 2. An aggregate without group by always yields one row, so row is
// dereferenced without a check.
int SchemaVersion(Transaction& transaction) {
  if (!Exists(transaction, SchemaObject{true, kVersionTable})) return 1;
  Statement query(transaction, "select max(SCHEMA_VERSION_NUMBER) as VERSION from SCHEMA_VERSION");
  const std::optional<Row> row = query.Open().Next();
  return static_cast<int>(row->Optional<std::int64_t>("VERSION").value_or(1));
}

void UpgradeSchema(Connection& connection, const std::filesystem::path& script,
                   std::chrono::milliseconds patience) {
  Transaction transaction(connection);
  // A current database returns before the script is read at all.
  if (SchemaVersion(transaction) >= kSchemaVersion) return;
  const std::string failure = "Cannot bring the database " + connection.Name() + " up to date: ";
  // One deadline covers both waits, creating the table and claiming, so patience bounds their sum.
  const Clock::time_point deadline = Clock::now() + patience;
  std::vector<ScriptStatement> statements;
  try {
    statements = ReadScript(script);
  } catch (const DatabaseError& error) {
    throw DatabaseError(failure + error.what());
  }

  // The claim needs the version table itself first.
  const SchemaObject versionTable{true, kVersionTable};
  const auto makesVersionTable = [&](const ScriptStatement& statement) {
    const std::optional<SchemaObject> object = ObjectCreatedBy(statement.Text);
    return object && object->IsTable && object->Name == versionTable.Name;
  };
  const auto versionStatement =
      std::find_if(statements.begin(), statements.end(), makesVersionTable);
  if (versionStatement == statements.end()) {
    throw DatabaseError(failure + script.string() + " does not make the table " + kVersionTable);
  }
  // Commits the version table by itself, so a conflicting claim in another program has a table to
  // meet on.
  CreateVersionTable(transaction, *versionStatement, versionTable, script, failure, deadline);

  // A second transaction is needed because RunStatements commits `transaction` after every
  // statement, while the claim must stay uncommitted until the end.
  Transaction claim(connection);
  if (!ClaimUpgrade(claim, failure, deadline)) return;
  // The version table's own statement comes round again here; Exists now finds the table, so it is
  // skipped.
  for (const ScriptStatement& statement : statements) {
    if (const std::optional<SchemaObject> object = ObjectCreatedBy(statement.Text)) {
      CreateUnlessThere(transaction, statement, *object, script, failure);
    } else if (CreatesOrAlters(statement.Text)) {
      RunStatements(transaction, std::span(&statement, 1), script, failure);
    }
  }
  // Reached only when every statement succeeded. An exception leaves the version row uncommitted,
  // so the database still reports its old version.
  claim.Commit();
}

void RefreshIndexStatistics(Connection& connection) {
  Transaction transaction(connection);
  std::vector<std::string> indexes;
  {
    // trim removes the CHAR padding so the name quotes exactly; coalesce counts a null system flag
    // as a user index.
    Statement query(transaction,
                    "select trim(RDB$INDEX_NAME) as NAME from RDB$INDICES"
                    " where coalesce(RDB$SYSTEM_FLAG, 0) = 0 order by RDB$INDEX_NAME");
    Cursor cursor = query.Open();
    while (const std::optional<Row> row = cursor.Next())
      indexes.push_back(row->Get<std::string>("NAME"));
  }
  // Ends the reading transaction before the updates, so each SET STATISTICS below runs briefly on
  // its own.
  transaction.Commit();
  for (const std::string& index : indexes) {
    transaction.ExecuteImmediate("set statistics index " + detail::QuotedName(index));
    transaction.Commit();
  }
}

}  // namespace olvenar::db
