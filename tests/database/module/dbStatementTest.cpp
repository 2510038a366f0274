/*
 * Runs Statement, Cursor, Row and Transaction against a fresh database with the core schema.
 * Values of each column type are written through named parameters and read back, procedures are
 * run, typed reads are checked, and misuse and server errors are shown to throw. StatementTest's
 * two helpers build an insert or a select for one column of ITEMS, so most tests are one
 * InsertItem and one ReadItem. All statements in a test share the fixture's transaction. Tests
 * that commit rows end by deleting ITEMS and committing again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "dbError.h"
#include "dbStatement.h"

namespace olvenar::testing {

using namespace db;

namespace {

using namespace std::chrono;

class StatementTest : public FreshDatabaseTest<CoreSchema> {
 protected:
  // Splices the column name into the SQL text, since only values can be parameters, then binds id
  // and value. Set returns the statement so the calls chain, and Execute runs it in the fixture's
  // transaction.
  void InsertItem(std::int32_t id, std::string_view column, const Value& value) {
    Statement(transaction,
              "insert into ITEMS (ITEM_ID, " + std::string(column) + ") values (:id, :value)")
        .Set("id", id)
        .Set("value", value)
        .Execute();
  }
  // Reads the one column of the first row with that ITEM_ID. A missing row throws
  // std::runtime_error, which the rollback tests rely on to show that a row is gone.
  Value ReadItem(std::int32_t id, std::string_view column) {
    Statement statement(transaction,
                        "select " + std::string(column) + " from ITEMS where ITEM_ID = :id");
    statement.Set("id", id);
    std::optional<Row> row = statement.Open().Next();
    if (!row) throw std::runtime_error("no item " + std::to_string(id));
    return (*row)[0];
  }
};

TEST_F(StatementTest, ValuesOfEveryTypeRoundTripUnchanged) {
  struct Case {
    const char* Column;
    Value Stored;
  };
  // Edge values per column: Cyrillic, Chinese and four-byte emoji text, empty text and 248
  // characters, the 16-bit limits, the 32-bit minimum, the 64-bit limits, a leap day,
  // 23:59:59.9999, midnight, and empty and non-empty byte strings holding 0 and 255.
  const std::vector<Case> cases = {
      {"ITEM_NAME", std::string("Привет, мир")},
      {"ITEM_NAME", std::string("手机广告")},
      {"ITEM_NAME", std::string("📱🎉 phone")},
      {"ITEM_NAME", std::string()},
      {"ITEM_NAME", std::string(248, 'x')},
      {"ITEM_SMALL", std::int64_t{-32768}},
      {"ITEM_SMALL", std::int64_t{32767}},
      {"ITEM_NUMBER", std::int64_t{std::numeric_limits<std::int32_t>::min()}},
      {"ITEM_BIG", std::int64_t{std::numeric_limits<std::int64_t>::max()}},
      {"ITEM_BIG", std::int64_t{std::numeric_limits<std::int64_t>::min()}},
      {"ITEM_DATE", Date{2024y / 2 / 29}},
      {"ITEM_DATE", Date{1858y / 11 / 16}},
      {"ITEM_TIME", Time{hours{23} + minutes{59} + seconds{59}} + Time{9999}},
      {"ITEM_TIME", Time{0}},
      {"ITEM_STAMP", Timestamp{local_days{2038y / 1 / 19}} + hours{3} + minutes{14} + Time{70001}},
      {"ITEM_STAMP", Timestamp{local_days{1999y / 12 / 31}}},
      {"ITEM_DATA", Bytes{0, 1, 2, 255, 0}},
      {"ITEM_DATA", Bytes{}},
  };
  // The trace uses id before the increment, so "case 100" belongs to the row inserted with ITEM_ID
  // 101.
  std::int32_t id = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Column) + " case " + std::to_string(id));
    InsertItem(++id, c.Column, c.Stored);
    EXPECT_EQ(ReadItem(id, c.Column), c.Stored);
  }
}

// Checks both directions. Server literals cast in the select list must read back as the C++
// values. The same values bound as :d, :t and :s must equal those literals on the server, which
// iif reports as 'same'.
TEST_F(StatementTest, DatesAndTimesMeanWhatTheServerMeans) {
  const Date date{2024y / 2 / 29};
  // Time counts ten-thousandths of a second: Time{1234} is the .1234 of '23:59:58.1234', and
  // Time{5} in the stamp is the .0005.
  const Time time = hours{23} + minutes{59} + seconds{58} + Time{1234};
  const Timestamp stamp = Timestamp{local_days{Date{1858y / 11 / 16}}} + hours{3} + Time{5};
  // RDB$DATABASE has a single row, so the select yields exactly one.
  Statement statement(transaction,
                      "select cast('2024-02-29' as date) as D, cast('23:59:58.1234' as time) as T, "
                      "cast('1858-11-16 03:00:00.0005' as timestamp) as S, "
                      "iif(:d = date '2024-02-29' and :t = time '23:59:58.1234' and "
                      ":s = timestamp '1858-11-16 03:00:00.0005', 'same', 'differs') as BOUND "
                      "from RDB$DATABASE");
  statement.Set("d", date).Set("t", time).Set("s", stamp);
  const std::optional<Row> row = statement.Open().Next();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Get<Date>("D"), date);
  EXPECT_EQ(row->Get<Time>("T"), time);
  EXPECT_EQ(row->Get<Timestamp>("S"), stamp);
  EXPECT_EQ(row->Get<std::string>("BOUND"), "same");
}

// Each pass empties ITEMS first so ITEM_ID 1 can be inserted again. Null{} binds SQL NULL whatever
// the column type.
TEST_F(StatementTest, NullsGoInAndComeBackForEveryType) {
  for (const char* column : {"ITEM_NAME", "ITEM_SMALL", "ITEM_BIG", "ITEM_DATE", "ITEM_TIME",
                             "ITEM_STAMP", "ITEM_DATA"}) {
    SCOPED_TRACE(column);
    Statement(transaction, "delete from ITEMS").Execute();
    InsertItem(1, column, Null{});
    EXPECT_TRUE(IsNull(ReadItem(1, column)));
  }
}

TEST_F(StatementTest, TenMegabyteBlobRoundTrips) {
  Bytes blob(10 * 1024 * 1024);
  // The fixed seed makes the 10 MiB the same on every run. Each byte keeps the low 8 bits of the
  // generator's 32-bit output.
  std::mt19937 random(7);
  for (auto& byte : blob)
    byte = static_cast<std::uint8_t>(random());
  InsertItem(1, "ITEM_DATA", blob);
  EXPECT_EQ(ReadItem(1, "ITEM_DATA"), Value(blob));
}

// The server does the conversion: text '42' lands in a small-integer column and the number 17 in a
// text column. Empty text, letters and 99999, which is above the 16-bit limit of 32767, end in
// DatabaseError.
TEST_F(StatementTest, TextIsConvertedByTheServerToTheParameterType) {
  InsertItem(1, "ITEM_SMALL", std::string("42"));
  EXPECT_EQ(ReadItem(1, "ITEM_SMALL"), Value(std::int64_t{42}));
  InsertItem(2, "ITEM_NAME", std::int64_t{17});
  EXPECT_EQ(ReadItem(2, "ITEM_NAME"), Value(std::string("17")));

  for (const char* refused : {"", "abc", "99999"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(InsertItem(3, "ITEM_SMALL", std::string(refused)), DatabaseError);
  }
}

// Setting Id once fills both :ID and :id. The quoted ':id' and the :other after the line comment
// are not parameters. With id 1, rows 1 and 2 come back, and LABEL stays the literal text.
TEST_F(StatementTest, ANameUsedTwiceBindsEveryUseAndQuotedColonsStayText) {
  InsertItem(1, "ITEM_NAME", std::string("one"));
  InsertItem(2, "ITEM_NAME", std::string("two"));
  Statement statement(transaction,
                      "select ITEM_ID, ':id' as LABEL from ITEMS -- :other\n"
                      "where ITEM_ID = :ID or ITEM_ID = :id + 1 order by ITEM_ID");
  statement.Set("Id", 1);
  Cursor cursor = statement.Open();
  std::vector<std::int64_t> ids;
  while (std::optional<Row> row = cursor.Next()) {
    ids.push_back(row->Get<std::int64_t>("item_id"));
    EXPECT_EQ(row->Get<std::string>("LABEL"), ":id");
  }
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2}));
}

// An unquoted alias comes back upper case, and lookups ignore case. The original name of an
// aliased column and a position past the end both throw out_of_range.
TEST_F(StatementTest, RowsAreReadByNameInAnyCaseAndByPosition) {
  InsertItem(1, "ITEM_NAME", std::string("name"));
  Statement statement(transaction, "select ITEM_ID, ITEM_NAME as Label from ITEMS");
  const std::optional<Row> row = statement.Open().Next();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Size(), 2u);
  EXPECT_EQ(row->Name(1), "LABEL");
  EXPECT_EQ(row->Get<std::string>("label"), "name");
  // std::size_t{0} picks the positional lookup, because a plain 0 could also convert to a pointer.
  EXPECT_EQ(row->Get<std::int32_t>(std::size_t{0}), 1);
  EXPECT_THROW((*row)["ITEM_NAME"], std::out_of_range);
  EXPECT_THROW((*row)[2], std::out_of_range);
}

// 70000 fits 32 bits but not 16, so the int16 read throws. A number is not read as text. ITEM_NAME
// was never set, so Optional gives nullopt while Get throws.
TEST_F(StatementTest, TypedReadsRefuseNullsWrongTypesAndOverflow) {
  InsertItem(1, "ITEM_BIG", std::int64_t{70000});
  Statement statement(transaction, "select ITEM_BIG, ITEM_NAME from ITEMS where ITEM_ID = 1");
  const std::optional<Row> row = statement.Open().Next();
  ASSERT_TRUE(row);
  EXPECT_EQ(row->Get<std::int32_t>("ITEM_BIG"), 70000);
  EXPECT_THROW(row->Get<std::int16_t>("ITEM_BIG"), DatabaseError);
  EXPECT_THROW(row->Get<std::string>("ITEM_BIG"), DatabaseError);
  EXPECT_EQ(row->Optional<std::string>("ITEM_NAME"), std::nullopt);
  EXPECT_THROW(row->Get<std::string>("ITEM_NAME"), DatabaseError);
}

// The output parameters come back as the Row that Execute returns. The expected TOTAL 2 and
// LAST_NAME gamma are those of items 2 and 3, the ones from MIN_ID onward.
TEST_F(StatementTest, ExecutableProcedureGivesItsOutputParameters) {
  InsertItem(1, "ITEM_NAME", std::string("alpha"));
  InsertItem(2, "ITEM_NAME", std::string("beta"));
  InsertItem(3, "ITEM_NAME", std::string("gamma"));
  const Row output =
      Statement(transaction, "execute procedure ITEM_SUMMARY(:MIN_ID)").Set("MIN_ID", 2).Execute();
  EXPECT_EQ(output.Get<std::int32_t>("TOTAL"), 2);
  EXPECT_EQ(output.Get<std::string>("LAST_NAME"), "gamma");
}

TEST_F(StatementTest, SelectableProcedureGivesItsRowsInOrder) {
  // Items go in out of order, yet the rows come back as 2 then 3. A cursor that has run out keeps
  // giving nullopt.
  for (std::int32_t id : {3, 1, 2})
    InsertItem(id, "ITEM_NAME", "item " + std::to_string(id));
  Statement statement(transaction, "select ITEM_ID, ITEM_NAME from ITEMS_FROM(:min_id)");
  statement.Set("min_id", 2);
  Cursor cursor = statement.Open();
  std::vector<std::string> names;
  while (std::optional<Row> row = cursor.Next())
    names.push_back(row->Get<std::string>("ITEM_NAME"));
  EXPECT_EQ(names, (std::vector<std::string>{"item 2", "item 3"}));
  EXPECT_EQ(cursor.Next(), std::nullopt);
}

TEST_F(StatementTest, ValuesStaySetBetweenRuns) {
  Statement insert(transaction, "insert into ITEMS (ITEM_ID, ITEM_NAME) values (:id, :name)");
  // A bound value lasts until it is set again: name is set once and all three inserts use it.
  insert.Set("name", std::string("same"));
  for (std::int32_t id = 1; id <= 3; ++id)
    insert.Set("id", id).Execute();
  EXPECT_EQ(ReadItem(3, "ITEM_NAME"), Value(std::string("same")));
}

// The library itself throws here. An unknown name gives invalid_argument. Open with :id unset,
// Execute on a statement that returns rows and Open on one that returns none all give logic_error.
// A positional ? in the source text is refused at construction.
TEST_F(StatementTest, MisuseIsRefusedBeforeReachingTheServer) {
  Statement select(transaction, "select ITEM_ID from ITEMS where ITEM_ID = :id");
  EXPECT_THROW(select.Set("missing", 1), std::invalid_argument);
  EXPECT_THROW(select.Open(), std::logic_error);  // :id never set
  select.Set("id", 1);
  EXPECT_THROW(select.Execute(), std::logic_error);
  Statement remove(transaction, "delete from ITEMS where ITEM_ID = :id");
  EXPECT_THROW(remove.Set("id", 1).Open(), std::logic_error);
  EXPECT_THROW(Statement(transaction, "select ITEM_ID from ITEMS where ITEM_ID = ?"),
               std::invalid_argument);
}

// A trigger refuses the delete. The message carries the exception name, its text and both codes,
// and the codes are also available as numbers. An unknown column already fails in the Statement
// constructor.
TEST_F(StatementTest, ServerErrorsCarryTheExceptionNameMessageAndCodes) {
  InsertItem(1, "ITEM_NAME", std::string("kept"));
  try {
    Statement(transaction, "delete from ITEMS where ITEM_ID = :id").Set("id", 1).Execute();
    FAIL() << "the trigger did not refuse";
  } catch (const DatabaseError& error) {
    const std::string text = error.what();
    EXPECT_NE(text.find("E_ITEM_REFUSED"), std::string::npos) << text;
    EXPECT_NE(text.find("The item is refused"), std::string::npos) << text;
    EXPECT_NE(text.find("SQL error code -836"), std::string::npos) << text;
    EXPECT_NE(text.find("GDS code 335544517"), std::string::npos) << text;
    EXPECT_EQ(error.SqlCode(), -836);
    EXPECT_EQ(error.GdsCode(), 335544517);
  }
  EXPECT_THROW(Statement(transaction, "select NO_SUCH_COLUMN from ITEMS"), DatabaseError);
}

TEST_F(StatementTest, CommitAndRollbackKeepTheTransactionUsable) {
  // A second connection shows only committed rows. Row 1 appears to it only after Commit. After
  // Rollback the same transaction keeps working, row 2 is gone, and row 3 commits normally.
  Connection observer(Settings());
  auto seenByObserver = [&](std::int32_t id) {
    Transaction reader(observer);
    Statement statement(reader, "select ITEM_ID from ITEMS where ITEM_ID = :id");
    statement.Set("id", id);
    return statement.Open().Next().has_value();
  };

  InsertItem(1, "ITEM_NAME", std::string("committed"));
  EXPECT_FALSE(seenByObserver(1));
  transaction.Commit();
  EXPECT_TRUE(seenByObserver(1));

  InsertItem(2, "ITEM_NAME", std::string("rolled back"));
  transaction.Rollback();
  EXPECT_THROW(ReadItem(2, "ITEM_NAME"), std::runtime_error);

  InsertItem(3, "ITEM_NAME", std::string("after both"));
  transaction.Commit();
  EXPECT_TRUE(seenByObserver(3));
  Statement(transaction, "delete from ITEMS").Execute();
  transaction.Commit();
}

// The prepared statement survives the commit and runs again in the same transaction. The rollback
// then removes only row 2.
TEST_F(StatementTest, AStatementPreparedBeforeACommitRunsAfterIt) {
  Statement insert(transaction, "insert into ITEMS (ITEM_ID) values (:id)");
  insert.Set("id", 1).Execute();
  transaction.Commit();
  insert.Set("id", 2).Execute();
  transaction.Rollback();
  EXPECT_NO_THROW(ReadItem(1, "ITEM_ID"));
  EXPECT_THROW(ReadItem(2, "ITEM_ID"), std::runtime_error);
  Statement(transaction, "delete from ITEMS").Execute();
  transaction.Commit();
}

TEST_F(StatementTest, WhatATransactionLeavesUncommittedIsRolledBack) {
  {
    // The scratch transaction leaves scope without a commit, and its insert is not visible
    // afterwards.
    Transaction scratch(connection);
    Statement(scratch, "insert into ITEMS (ITEM_ID) values (:id)").Set("id", 9).Execute();
  }
  EXPECT_THROW(ReadItem(9, "ITEM_ID"), std::runtime_error);
}

// The fixture's transaction holds the updated row uncommitted, so the competitor's update of the
// same row on another connection throws.
TEST_F(StatementTest, WithNoWaitALockedRowFailsAtOnce) {
  InsertItem(1, "ITEM_NAME", std::string("contested"));
  transaction.Commit();
  Statement(transaction, "update ITEMS set ITEM_NAME = 'mine' where ITEM_ID = 1").Execute();

  Connection other(Settings());
  Transaction competitor(other);
  EXPECT_THROW(
      Statement(competitor, "update ITEMS set ITEM_NAME = 'theirs' where ITEM_ID = 1").Execute(),
      DatabaseError);
  // Rolling back releases the row before the cleanup deletes and commits.
  transaction.Rollback();
  Statement(transaction, "delete from ITEMS").Execute();
  transaction.Commit();
}

}  // namespace
}  // namespace olvenar::testing
