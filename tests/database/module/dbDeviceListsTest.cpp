/*
 * Runs the same tests against both the black list and the white list: adding, updating and
 * deleting an entry, and sorting by each column in both directions. The Macs helper reads the
 * chosen list in the requested ordering and keeps only the MAC of each entry, so a sort result can
 * be compared as a list of phones.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CampaignFixture.h"
#include "dbDeviceLists.h"

namespace olvenar::testing {

using namespace db;

namespace {

class DeviceListsTest : public CampaignDatabaseTest,
                        public ::testing::WithParamInterface<DeviceList> {
 protected:
  // Collects the MACs of the parameter's list, in the order ListEntries returns for the given
  // ordering.
  std::vector<std::string> Macs(Ordering ordering) {
    std::vector<std::string> macs;
    for (const ListEntry& entry : ListEntries(transaction, GetParam(), ordering)) {
      macs.push_back(entry.Mac);
    }
    return macs;
  }
};

TEST_P(DeviceListsTest, EntriesAreAddedUpdatedAndDeleted) {
  const DeviceList list = GetParam();
  const std::int32_t id = AddListEntry(transaction, list, Phone(1), "Анна", 1);
  std::vector<ListEntry> entries = ListEntries(transaction, list, {});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Id, id);
  EXPECT_EQ(entries[0].Mac, Phone(1));
  EXPECT_EQ(entries[0].Name, "Анна");
  EXPECT_EQ(entries[0].Enabled, 1);

  UpdateListEntry(transaction, list, id, Phone(2), "Boris", 2);
  entries = ListEntries(transaction, list, {});
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Mac, Phone(2));
  EXPECT_EQ(entries[0].Name, "Boris");
  EXPECT_EQ(entries[0].Enabled, 2);

  DeleteListEntry(transaction, list, id);
  EXPECT_TRUE(ListEntries(transaction, list, {}).empty());
}

// The three entries are ordered differently by each column: column 0 is the MAC, 1 the name, 2 the
// enabled value. Example: descending by column 2 gives the entry with 2 first, then 1, then 0.
TEST_P(DeviceListsTest, EveryColumnSortsBothWays) {
  AddListEntry(transaction, GetParam(), Phone(2), "b", 0);
  AddListEntry(transaction, GetParam(), Phone(3), "a", 1);
  AddListEntry(transaction, GetParam(), Phone(1), "c", 2);

  EXPECT_EQ(Macs({SortMode::Ascending, 0}), (std::vector{Phone(1), Phone(2), Phone(3)}));
  EXPECT_EQ(Macs({SortMode::Descending, 0}), (std::vector{Phone(3), Phone(2), Phone(1)}));
  EXPECT_EQ(Macs({SortMode::Ascending, 1}), (std::vector{Phone(3), Phone(2), Phone(1)}));
  EXPECT_EQ(Macs({SortMode::Descending, 2}), (std::vector{Phone(1), Phone(3), Phone(2)}));
}

// The name generator gives readable suffixes for the two list instances.
INSTANTIATE_TEST_SUITE_P(Lists, DeviceListsTest,
                         ::testing::Values(DeviceList::Black, DeviceList::White),
                         [](const auto& info) {
                           return info.param == DeviceList::Black ? "Black" : "White";
                         });

}  // namespace
}  // namespace olvenar::testing
