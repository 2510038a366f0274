/*
 * Checks that ToPositional turns each named parameter, a colon followed by a name, into a question
 * mark and reports the names in order of appearance, upper-cased. Colons inside single-quoted
 * strings, double-quoted identifiers, line and block comments, a lone colon and an unterminated
 * string all stay as text.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "dbSqlText.h"

namespace olvenar::testing {

using namespace db;

namespace {

// One table row: the statement, the text ToPositional must return and the parameter names it must
// report, in order.
struct PositionalCase {
  const char* Sql;
  const char* Text;
  std::vector<std::string> Names;

  // Names the case in test listings by its statement, on one line.
  friend void PrintTo(const PositionalCase& c, std::ostream* out) {
    // Copies the statement up to its terminating zero and swaps each newline for a space, so the
    // line-comment case still fits on one listing line.
    for (const char* at = c.Sql; *at != '\0'; ++at)
      *out << (*at == '\n' ? ' ' : *at);
  }
};

class ToPositionalTest : public ::testing::TestWithParam<PositionalCase> {};

TEST_P(ToPositionalTest, ReplacesParametersOutsideQuotesAndComments) {
  const PositionalCase& c = GetParam();
  const PositionalSql result = ToPositional(c.Sql);
  EXPECT_EQ(result.Text, c.Text);
  EXPECT_EQ(result.Names, c.Names);
}

// A name used twice is reported twice, so :id and :Id give {"ID", "ID"}. Underscores, digits and
// dollar signs stay part of the name. The doubled quote in 'it''s :y' keeps the string open, so :y
// stays text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToPositionalTest,
    ::testing::Values(
        PositionalCase{"delete from CAMPAIGNS where (CAMPAIGNS_ID = :ID);",
                       "delete from CAMPAIGNS where (CAMPAIGNS_ID = ?);",
                       {"ID"}},
        PositionalCase{"select 1 from T where A = :id or B = :Id",
                       "select 1 from T where A = ? or B = ?",
                       {"ID", "ID"}},
        PositionalCase{"values (:a_1,:b$2)", "values (?,?)", {"A_1", "B$2"}},
        PositionalCase{"select ':x', 'it''s :y' from T where A = :z",
                       "select ':x', 'it''s :y' from T where A = ?",
                       {"Z"}},
        PositionalCase{"select \"odd:name\" from T", "select \"odd:name\" from T", {}},
        PositionalCase{"select 1 -- :comment\n from T where A = :a",
                       "select 1 -- :comment\n from T where A = ?",
                       {"A"}},
        PositionalCase{
            "select /* :c */ 1 from T where A = :a", "select /* :c */ 1 from T where A = ?", {"A"}},
        PositionalCase{"select a : b, ':1' from T", "select a : b, ':1' from T", {}},
        PositionalCase{"select 'unterminated :x", "select 'unterminated :x", {}}));

}  // namespace
}  // namespace olvenar::testing
