/*
 * Checks how OrderedQuery builds a query from a base text, a table of sort names and an ordering.
 * With SortMode::None it returns the base unchanged. Otherwise it appends "order by", the name at
 * the ordering's column index, and "asc" or "desc".
 */
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string_view>

#include "dbOrdering.h"

namespace olvenar::testing {

using namespace db;

namespace {

constexpr std::array<std::string_view, 2> kNames{"devices_mac", "devices_name"};
constexpr std::string_view kBase = "select devices_mac from devices";

TEST(OrderedQuery, AppendsTheSortNameOfTheColumnInTheMode) {
  EXPECT_EQ(OrderedQuery(kBase, kNames, {SortMode::None, 1}), kBase);
  EXPECT_EQ(OrderedQuery(kBase, kNames, {SortMode::Ascending, 0}),
            "select devices_mac from devices order by devices_mac asc");
  EXPECT_EQ(OrderedQuery(kBase, kNames, {SortMode::Descending, 1}),
            "select devices_mac from devices order by devices_name desc");
}

TEST(OrderedQuery, RefusesAColumnOutsideTheTable) {
  // Only two names exist, so index 2 is past the table and throws std::out_of_range; with None the
  // index is never looked up and the base comes back as it was.
  EXPECT_THROW(OrderedQuery(kBase, kNames, {SortMode::Ascending, 2}), std::out_of_range);
  EXPECT_EQ(OrderedQuery(kBase, kNames, {SortMode::None, 2}), kBase);
}

}  // namespace
}  // namespace olvenar::testing
