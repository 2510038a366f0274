/*
 * Reads and writes the CAMPAIGNS table with named-parameter SQL and the ADD_CAMPAIGN and
 * UPDATE_CAMPAIGN procedures. Each public function runs one Statement on a Transaction that the
 * caller supplies and commits. SetCampaignParameters binds the columns that adding and updating
 * share. ReadCampaign maps a full row to a CampaignRecord. The other queries read only the columns
 * of a list entry, a name or a campaign's content.
 */
#include "dbCampaigns.h"

#include <string_view>

#include "dbRows.h"
#include "dbStatement.h"

namespace olvenar::db {

namespace {

// Sorted by name, so ListCampaigns returns its entries in that order.
constexpr std::string_view quCampaigns =
    "select CAMPAIGNS_ID, CAMPAIGNS_NAME, CAMPAIGNS_TYPE, CAMPAIGNS_SCHEDULE, CAMPAIGNS_ENABLED "
    "from  CAMPAIGNS order by CAMPAIGNS_NAME;";
constexpr std::string_view quDeleteCamp = "delete from CAMPAIGNS where (CAMPAIGNS_ID = :ID);";
constexpr std::string_view quGetCampName =
    "select CAMPAIGNS_NAME from CAMPAIGNS where (CAMPAIGNS_ID = :ID);";
// Reads only the type and content columns, without name, schedule, days or valid-in hours, for
// GetCampaignContent.
constexpr std::string_view quGetCampaignParam =
    "select CAMPAIGNS_TYPE, CAMPAIGNS_FILE_NAME, CAMPAIGNS_DATA, CAMPAIGNS_VALIGN, "
    "CAMPAIGNS_HALIGN, CAMPAIGNS_USE_COUPON, CAMPAIGNS_MESSAGE, CAMPAIGNS_FONT_NAME, "
    "CAMPAIGNS_FONT_SIZE, CAMPAIGNS_FONT_STYLE, CAMPAIGNS_FONT_COLOR from CAMPAIGNS where "
    "CAMPAIGNS_ID = :ID;";
constexpr std::string_view quGetCamp =
    "select CAMPAIGNS_NAME, CAMPAIGNS_SCHEDULE, CAMPAIGNS_START_DATE, CAMPAIGNS_START_TIME, "
    "CAMPAIGNS_END_DATE, CAMPAIGNS_END_TIME, CAMPAIGNS_TYPE, CAMPAIGNS_ENABLED, "
    "CAMPAIGNS_FILE_NAME, CAMPAIGNS_DATA, CAMPAIGNS_VALIGN, CAMPAIGNS_HALIGN, "
    "CAMPAIGNS_USE_COUPON, CAMPAIGNS_MESSAGE, CAMPAIGNS_DAYS_MON, CAMPAIGNS_DAYS_TUE, "
    "CAMPAIGNS_DAYS_WED, CAMPAIGNS_DAYS_THU, CAMPAIGNS_DAYS_FRI, CAMPAIGNS_DAYS_SAT, "
    "CAMPAIGNS_DAYS_SUN, CAMPAIGNS_FONT_NAME, CAMPAIGNS_FONT_SIZE, CAMPAIGNS_FONT_STYLE, "
    "CAMPAIGNS_FONT_COLOR, CAMPAIGNS_VALID_IN, CAMPAIGNS_START, CAMPAIGNS_END "
    "from CAMPAIGNS where (CAMPAIGNS_ID = :ID);";
// ADD_CAMPAIGN takes CAMPAIGNS_TYPE and returns the new CAMPAIGNS_ID. UPDATE_CAMPAIGN below takes
// the id instead and has no type parameter, so an update never changes a campaign's type.
constexpr std::string_view spAddCampaign =
    "execute procedure ADD_CAMPAIGN(:CAMPAIGNS_NAME, :CAMPAIGNS_SCHEDULE, "
    ":CAMPAIGNS_START_DATE, :CAMPAIGNS_START_TIME, :CAMPAIGNS_END_DATE, :CAMPAIGNS_END_TIME, "
    ":CAMPAIGNS_TYPE, :CAMPAIGNS_ENABLED, :CAMPAIGNS_FILE_NAME, :CAMPAIGNS_DATA, "
    ":CAMPAIGNS_VALIGN, :CAMPAIGNS_HALIGN, :CAMPAIGNS_USE_COUPON, :CAMPAIGNS_MESSAGE, "
    ":CAMPAIGNS_DAYS_MON, :CAMPAIGNS_DAYS_TUE, :CAMPAIGNS_DAYS_WED, :CAMPAIGNS_DAYS_THU, "
    ":CAMPAIGNS_DAYS_FRI, :CAMPAIGNS_DAYS_SAT, :CAMPAIGNS_DAYS_SUN, :CAMPAIGNS_FONT_NAME, "
    ":CAMPAIGNS_FONT_SIZE, :CAMPAIGNS_FONT_STYLE, :CAMPAIGNS_FONT_COLOR, :CAMPAIGNS_VALID_IN, "
    ":CAMPAIGNS_START, :CAMPAIGNS_END)";
constexpr std::string_view spUpdateCampaign =
    "execute procedure UPDATE_CAMPAIGN(:CAMPAIGNS_ID, :CAMPAIGNS_NAME, :CAMPAIGNS_SCHEDULE, "
    ":CAMPAIGNS_START_DATE, :CAMPAIGNS_START_TIME, :CAMPAIGNS_END_DATE, :CAMPAIGNS_END_TIME, "
    ":CAMPAIGNS_ENABLED, :CAMPAIGNS_FILE_NAME, :CAMPAIGNS_DATA, :CAMPAIGNS_VALIGN, "
    ":CAMPAIGNS_HALIGN, :CAMPAIGNS_USE_COUPON, :CAMPAIGNS_MESSAGE, :CAMPAIGNS_DAYS_MON, "
    ":CAMPAIGNS_DAYS_TUE, :CAMPAIGNS_DAYS_WED, :CAMPAIGNS_DAYS_THU, :CAMPAIGNS_DAYS_FRI, "
    ":CAMPAIGNS_DAYS_SAT, :CAMPAIGNS_DAYS_SUN, :CAMPAIGNS_FONT_NAME, :CAMPAIGNS_FONT_SIZE, "
    ":CAMPAIGNS_FONT_STYLE, :CAMPAIGNS_FONT_COLOR, :CAMPAIGNS_VALID_IN, :CAMPAIGNS_START, "
    ":CAMPAIGNS_END)";

// Index 0 is Monday and 6 is Sunday. SetCampaignParameters and ReadCampaign both walk this array,
// so CampaignRecord::Days follows the same order.
constexpr std::array<std::string_view, 7> kDayColumns{
    "CAMPAIGNS_DAYS_MON", "CAMPAIGNS_DAYS_TUE", "CAMPAIGNS_DAYS_WED", "CAMPAIGNS_DAYS_THU",
    "CAMPAIGNS_DAYS_FRI", "CAMPAIGNS_DAYS_SAT", "CAMPAIGNS_DAYS_SUN"};

// The parameters ADD_CAMPAIGN and UPDATE_CAMPAIGN share.
void SetCampaignParameters(Statement& statement, const CampaignRecord& campaign) {
  // The four columns read with Get (name, schedule, enabled and file name) are bound as they are;
  // the rest go through ToValue, because the record may hold no value for them.
  statement.Set("CAMPAIGNS_NAME", campaign.Name)
      .Set("CAMPAIGNS_SCHEDULE", campaign.Schedule)
      .Set("CAMPAIGNS_START_DATE", ToValue(campaign.StartDate))
      .Set("CAMPAIGNS_START_TIME", ToValue(campaign.StartTime))
      .Set("CAMPAIGNS_END_DATE", ToValue(campaign.EndDate))
      .Set("CAMPAIGNS_END_TIME", ToValue(campaign.EndTime))
      .Set("CAMPAIGNS_ENABLED", campaign.Enabled)
      .Set("CAMPAIGNS_FILE_NAME", campaign.FileName)
      .Set("CAMPAIGNS_DATA", ToValue(campaign.Data))
      .Set("CAMPAIGNS_VALIGN", ToValue(campaign.VAlign))
      .Set("CAMPAIGNS_HALIGN", ToValue(campaign.HAlign))
      .Set("CAMPAIGNS_USE_COUPON", ToValue(campaign.UseCoupon))
      .Set("CAMPAIGNS_MESSAGE", ToValue(campaign.Message))
      .Set("CAMPAIGNS_FONT_NAME", ToValue(campaign.FontName))
      .Set("CAMPAIGNS_FONT_SIZE", ToValue(campaign.FontSize))
      .Set("CAMPAIGNS_FONT_STYLE", ToValue(campaign.FontStyle))
      .Set("CAMPAIGNS_FONT_COLOR", ToValue(campaign.FontColor))
      .Set("CAMPAIGNS_VALID_IN", ToValue(campaign.ValidIn))
      .Set("CAMPAIGNS_START", ToValue(campaign.DailyStart))
      .Set("CAMPAIGNS_END", ToValue(campaign.DailyEnd));
  // Binds seven flags, one per day column, by position.
  for (std::size_t day = 0; day < kDayColumns.size(); ++day) {
    statement.Set(kDayColumns[day], campaign.Days[day]);
  }
}

CampaignRecord ReadCampaign(const Row& row) {
  // Designated initializers must follow CampaignRecord's member order, so reordering the struct
  // means reordering this list; Days and ValidIn are filled in after it.
  CampaignRecord campaign{
      .Name = row.Get<std::string>("CAMPAIGNS_NAME"),
      .Schedule = row.Get<std::int16_t>("CAMPAIGNS_SCHEDULE"),
      .StartDate = row.Optional<Date>("CAMPAIGNS_START_DATE"),
      .StartTime = row.Optional<Time>("CAMPAIGNS_START_TIME"),
      .EndDate = row.Optional<Date>("CAMPAIGNS_END_DATE"),
      .EndTime = row.Optional<Time>("CAMPAIGNS_END_TIME"),
      .Type = row.Get<std::int16_t>("CAMPAIGNS_TYPE"),
      .Enabled = row.Get<std::int16_t>("CAMPAIGNS_ENABLED"),
      .FileName = row.Get<std::string>("CAMPAIGNS_FILE_NAME"),
      .Data = row.Optional<Bytes>("CAMPAIGNS_DATA"),
      .VAlign = row.Optional<std::int16_t>("CAMPAIGNS_VALIGN"),
      .HAlign = row.Optional<std::int16_t>("CAMPAIGNS_HALIGN"),
      .UseCoupon = row.Optional<std::int16_t>("CAMPAIGNS_USE_COUPON"),
      .Message = row.Optional<std::string>("CAMPAIGNS_MESSAGE"),
      .Days = {},
      .FontName = row.Optional<std::string>("CAMPAIGNS_FONT_NAME"),
      .FontSize = row.Optional<std::int32_t>("CAMPAIGNS_FONT_SIZE"),
      .FontStyle = row.Optional<std::int16_t>("CAMPAIGNS_FONT_STYLE"),
      .FontColor = row.Optional<std::int32_t>("CAMPAIGNS_FONT_COLOR"),
      .ValidIn = std::nullopt,
      .DailyStart = row.Optional<Time>("CAMPAIGNS_START"),
      .DailyEnd = row.Optional<Time>("CAMPAIGNS_END"),
  };
  for (std::size_t day = 0; day < kDayColumns.size(); ++day) {
    campaign.Days[day] = row.Get<std::int16_t>(kDayColumns[day]);
  }
  // The column holds whole hours and the record keeps them as text, so 48 becomes "48"; a null
  // column leaves ValidIn without a value.
  if (auto hours = row.Optional<std::int16_t>("CAMPAIGNS_VALID_IN")) {
    campaign.ValidIn = std::to_string(*hours);
  }
  return campaign;
}

}  // namespace

std::vector<CampaignListEntry> ListCampaigns(Transaction& transaction) {
  Statement statement(transaction, quCampaigns);
  // Builds one entry per row, in the query's name order.
  return detail::ReadAll(statement, [](const Row& row) {
    return CampaignListEntry{
        row.Get<std::int32_t>("CAMPAIGNS_ID"), row.Get<std::string>("CAMPAIGNS_NAME"),
        row.Get<std::int16_t>("CAMPAIGNS_TYPE"), row.Get<std::int16_t>("CAMPAIGNS_SCHEDULE"),
        row.Get<std::int16_t>("CAMPAIGNS_ENABLED")};
  });
}

void DeleteCampaign(Transaction& transaction, std::int32_t id) {
  // Removes the row by id inside the caller's transaction, which decides whether the removal is
  // kept.
  Statement(transaction, quDeleteCamp).Set("ID", id).Execute();
}

// Reads only the name, for callers that need nothing else of the campaign.
std::optional<std::string> GetCampaignName(Transaction& transaction, std::int32_t id) {
  Statement statement(transaction, quGetCampName);
  statement.Set("ID", id);
  return detail::ReadFirst(statement,
                           [](const Row& row) { return row.Get<std::string>("CAMPAIGNS_NAME"); });
}

std::optional<CampaignContent> GetCampaignContent(Transaction& transaction, std::int32_t id) {
  Statement statement(transaction, quGetCampaignParam);
  statement.Set("ID", id);
  // Type and file name are read with Get; the content and font columns may be null and come back
  // as optionals.
  return detail::ReadFirst(statement, [](const Row& row) {
    return CampaignContent{row.Get<std::int16_t>("CAMPAIGNS_TYPE"),
                           row.Get<std::string>("CAMPAIGNS_FILE_NAME"),
                           row.Optional<Bytes>("CAMPAIGNS_DATA"),
                           row.Optional<std::int16_t>("CAMPAIGNS_VALIGN"),
                           row.Optional<std::int16_t>("CAMPAIGNS_HALIGN"),
                           row.Optional<std::int16_t>("CAMPAIGNS_USE_COUPON"),
                           row.Optional<std::string>("CAMPAIGNS_MESSAGE"),
                           row.Optional<std::string>("CAMPAIGNS_FONT_NAME"),
                           row.Optional<std::int32_t>("CAMPAIGNS_FONT_SIZE"),
                           row.Optional<std::int16_t>("CAMPAIGNS_FONT_STYLE"),
                           row.Optional<std::int32_t>("CAMPAIGNS_FONT_COLOR")};
  });
}

std::optional<CampaignRecord> GetCampaign(Transaction& transaction, std::int32_t id) {
  Statement statement(transaction, quGetCamp);
  statement.Set("ID", id);
  // ReadCampaign maps the row, so the record holds every column that quGetCamp selects.
  return detail::ReadFirst(statement, ReadCampaign);
}

std::int32_t AddCampaign(Transaction& transaction, const CampaignRecord& campaign) {
  Statement statement(transaction, spAddCampaign);
  // Shared parameters first, then the type, which only ADD_CAMPAIGN accepts.
  SetCampaignParameters(statement, campaign);
  statement.Set("CAMPAIGNS_TYPE", campaign.Type);
  // Execute returns the procedure's output row, whose CAMPAIGNS_ID is the new campaign's id.
  return statement.Execute().Get<std::int32_t>("CAMPAIGNS_ID");
}

void UpdateCampaign(Transaction& transaction, std::int32_t id, const CampaignRecord& campaign) {
  Statement statement(transaction, spUpdateCampaign);
  SetCampaignParameters(statement, campaign);
  // The id selects the row to change; the type stored when the campaign was added stays as it was.
  statement.Set("CAMPAIGNS_ID", id).Execute();
}

}  // namespace olvenar::db
