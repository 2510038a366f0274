// The black list and the white list: their list query and procedures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbOrdering.h"
#include "dbTransaction.h"

namespace olvenar::db {

enum class DeviceList { Black, White };

struct ListEntry {
  std::int32_t Id = 0;
  std::string Mac;
  std::string Name;
  std::optional<std::int16_t> Enabled;  // only 1 counts as enabled
};

// Sort names of the list columns MAC, Name, Enabled.
inline constexpr std::array<std::string_view, 3> kBlackListSortNames{
    "BLACK_LIST_MAC", "BLACK_LIST_NAME", "BLACK_LIST_ENABLED"};
inline constexpr std::array<std::string_view, 3> kWhiteListSortNames{
    "WHITE_LIST_MAC", "WHITE_LIST_NAME", "WHITE_LIST_ENABLED"};

// quRefresh of the list windows.
std::vector<ListEntry> ListEntries(Transaction& transaction, DeviceList list, Ordering ordering);
// BLACK_LIST_ADD / WHITE_LIST_ADD: returns the new entry's id.
std::int32_t AddListEntry(Transaction& transaction, DeviceList list, std::string_view mac,
                          std::string_view name, std::int16_t enabled);
// BLACK_LIST_UPDATE / WHITE_LIST_UPDATE.
void UpdateListEntry(Transaction& transaction, DeviceList list, std::int32_t id,
                     std::string_view mac, std::string_view name, std::int16_t enabled);
// BLACK_LIST_DELETE / WHITE_LIST_DELETE.
void DeleteListEntry(Transaction& transaction, DeviceList list, std::int32_t id);

}  // namespace olvenar::db
