/*
 * Checks SplitScript, which cuts a script into statements the way isql does. Statements end at the
 * current terminator, which is ignored inside quotes and comments, and "set term" in any letter
 * case changes it, even to several characters. Empty statements and comment-only text are dropped.
 * Each ScriptStatement carries its Text without the terminator and the Line it starts on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DatabaseFixture.h"
#include "dbError.h"
#include "dbScript.h"

namespace olvenar::testing {

using namespace db;

namespace {

// Keeps only each statement's Text, so a case compares as a plain list of strings.
std::vector<std::string> Texts(const std::vector<ScriptStatement>& statements) {
  std::vector<std::string> texts;
  for (const ScriptStatement& statement : statements)
    texts.push_back(statement.Text);
  return texts;
}

struct SplitCase {
  const char* Name;
  const char* Script;
  std::vector<std::string> Statements;
};

class SplitScriptTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitScriptTest, SplitsLikeIsql) {
  EXPECT_EQ(Texts(SplitScript(GetParam().Script)), GetParam().Statements);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitScriptTest,
    ::testing::Values(
        SplitCase{"Plain",
                  "create table A (X integer);\ncreate table B (Y integer);\n",
                  {"create table A (X integer)", "create table B (Y integer)"}},
        SplitCase{"CommentsBetween",
                  "-- head; with a semicolon\n/* block; */ insert into A values (1);",
                  {"insert into A values (1)"}},
        SplitCase{"TerminatorInsideQuotesAndComments",
                  "insert into A values ('a;b', \"c;d\") -- tail; comment\n;",
                  {"insert into A values ('a;b', \"c;d\") -- tail; comment"}},
        SplitCase{"SetTermAroundBodies",
                  "set term ^ ;\ncreate procedure P as begin x = 1; y = 2; end^\n"
                  "create trigger T for A before insert as begin z = 3; end^\nset term ; ^\n"
                  "insert into A values (2);",
                  {"create procedure P as begin x = 1; y = 2; end",
                   "create trigger T for A before insert as begin z = 3; end",
                   "insert into A values (2)"}},
        SplitCase{"MultiCharacterTerminator",
                  "SET TERM !! ;\nselect 1 from A!!\nSet Term ; !!\n",
                  {"select 1 from A"}},
        SplitCase{"EmptyStatementsDropped", ";; select 1 from A;  ;", {"select 1 from A"}},
        SplitCase{"OnlyComments", "-- nothing\n/* at all */\n", {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(SplitScript, CountsLinesFromOne) {
  const auto statements =
      SplitScript("-- header\n\ncreate table A (X integer);\n\n  insert\n into A;");
  ASSERT_EQ(statements.size(), 2u);
  EXPECT_EQ(statements[0].Line, 3);
  EXPECT_EQ(statements[1].Line, 5);
}

TEST(SplitScript, RefusesAnUnterminatedStatement) {
  EXPECT_EQ(MessageOf([] {
              SplitScript("select 1 from A;\n\nset term ^ ;\ncreate procedure P as begin end");
            }),
            "The statement at line 4 has no terminator \"^\"");
}

}  // namespace
}  // namespace olvenar::testing
