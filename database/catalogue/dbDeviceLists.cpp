/*
 * Serves the black list and the white list from one set of functions. Each call picks, through
 * StatementsOf, the chosen list's fixed statement texts and column names and runs them on the
 * caller's transaction. Listing appends the window's ordering to the base select. Adding, updating
 * and deleting go through the list's stored procedures, and adding reads the new id from the
 * procedure's ID output.
 */
#include "dbDeviceLists.h"

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

// One list's statement texts and sort-name table, plus the column names that ListEntries reads
// from the Refresh result.
struct ListStatements {
  std::string_view Refresh;
  std::span<const std::string_view> SortNames;
  std::string_view Add;
  std::string_view Update;
  std::string_view Delete;
  std::string_view Id, Mac, Name, Enabled;  // columns of Refresh
};

constexpr ListStatements kBlackList{
    "select BLACK_LIST_ID, BLACK_LIST_MAC, BLACK_LIST_NAME, BLACK_LIST_ENABLED from BLACK_LIST",
    kBlackListSortNames,
    "execute procedure BLACK_LIST_ADD(:MAC, :NAME, :ENABLED)",
    "execute procedure BLACK_LIST_UPDATE(:ID, :MAC, :NAME, :ENABLED)",
    "execute procedure BLACK_LIST_DELETE(:ID)",
    "BLACK_LIST_ID",
    "BLACK_LIST_MAC",
    "BLACK_LIST_NAME",
    "BLACK_LIST_ENABLED"};
constexpr ListStatements kWhiteList{
    "select WHITE_LIST_ID, WHITE_LIST_MAC, WHITE_LIST_NAME, WHITE_LIST_ENABLED from WHITE_LIST",
    kWhiteListSortNames,
    "execute procedure WHITE_LIST_ADD(:MAC, :NAME, :ENABLED)",
    "execute procedure WHITE_LIST_UPDATE(:ID, :MAC, :NAME, :ENABLED)",
    "execute procedure WHITE_LIST_DELETE(:ID)",
    "WHITE_LIST_ID",
    "WHITE_LIST_MAC",
    "WHITE_LIST_NAME",
    "WHITE_LIST_ENABLED"};

// Any value other than Black selects the white list.
const ListStatements& StatementsOf(DeviceList list) {
  return list == DeviceList::Black ? kBlackList : kWhiteList;
}

}  // namespace

std::vector<ListEntry> ListEntries(Transaction& transaction, DeviceList list, Ordering ordering) {
  const ListStatements& sql = StatementsOf(list);
  Statement statement(transaction, OrderedQuery(sql.Refresh, sql.SortNames, ordering));
  return detail::ReadAll(statement, [&](const Row& row) {
    // A null MAC or name becomes an empty string, while a null Enabled stays nullopt so the caller
    // can tell it apart from 0.
    return ListEntry{row.Get<std::int32_t>(sql.Id), row.Optional<std::string>(sql.Mac).value_or(""),
                     row.Optional<std::string>(sql.Name).value_or(""),
                     row.Optional<std::int16_t>(sql.Enabled)};
  });
}

std::int32_t AddListEntry(Transaction& transaction, DeviceList list, std::string_view mac,
                          std::string_view name, std::int16_t enabled) {
  return Statement(transaction, StatementsOf(list).Add)
      .Set("MAC", mac)
      .Set("NAME", name)
      .Set("ENABLED", enabled)
      .Execute()
      .Get<std::int32_t>("ID");
}

void UpdateListEntry(Transaction& transaction, DeviceList list, std::int32_t id,
                     std::string_view mac, std::string_view name, std::int16_t enabled) {
  Statement(transaction, StatementsOf(list).Update)
      .Set("ID", id)
      .Set("MAC", mac)
      .Set("NAME", name)
      .Set("ENABLED", enabled)
      .Execute();
}

void DeleteListEntry(Transaction& transaction, DeviceList list, std::int32_t id) {
  Statement(transaction, StatementsOf(list).Delete).Set("ID", id).Execute();
}

}  // namespace olvenar::db
