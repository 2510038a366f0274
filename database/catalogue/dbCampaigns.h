// The campaign statements and procedures: the main window's list, the editors and the content
// read at send time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbTransaction.h"
#include "dbValue.h"

namespace olvenar::db {

// CAMPAIGNS_TYPE: what phones receive.
enum CampaignType : std::int16_t { ctFile = 0, ctVCard = 1, ctPromotion = 2 };
// CAMPAIGNS_VALIGN: where a promotion's text sits on the picture.
enum CampaignVAlign : std::int16_t { vaTop = 0, vaMiddle = 1, vaBottom = 2 };
// CAMPAIGNS_HALIGN: how a promotion's text lines are aligned.
enum CampaignHAlign : std::int16_t { haLeft = 0, haCentre = 1, haRight = 2 };
// CAMPAIGNS_FONT_STYLE: bits that add up.
enum CampaignFontStyle : std::int16_t {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8
};

// One CAMPAIGNS row as the editors write it, in ADD_CAMPAIGN's order of parameters.
struct CampaignRecord {
  std::string Name;
  std::int16_t Schedule = 0;
  std::optional<Date> StartDate;
  std::optional<Time> StartTime;
  std::optional<Date> EndDate;
  std::optional<Time> EndTime;
  std::int16_t Type = 0;  // written by AddCampaign only: a campaign never changes type
  std::int16_t Enabled = 1;
  std::string FileName;
  std::optional<Bytes> Data;  // UpdateCampaign with nullopt keeps the stored content
  std::optional<std::int16_t> VAlign;
  std::optional<std::int16_t> HAlign;
  std::optional<std::int16_t> UseCoupon;
  std::optional<std::string> Message;
  std::array<std::int16_t, 7> Days{};  // Monday first
  std::optional<std::string> FontName;
  std::optional<std::int32_t> FontSize;
  std::optional<std::int16_t> FontStyle;
  std::optional<std::int32_t>
      FontColor;  // 0x00BBGGRR, or 0xFF in the high byte for a system colour
  // The validity box's text as typed; the server converts it to hours.
  std::optional<std::string> ValidIn;
  std::optional<Time> DailyStart;  // CAMPAIGNS_START
  std::optional<Time> DailyEnd;    // CAMPAIGNS_END

  bool operator==(const CampaignRecord&) const = default;
};

// A row of the main window's campaign list.
struct CampaignListEntry {
  std::int32_t Id = 0;
  std::string Name;
  std::int16_t Type = 0;
  std::int16_t Schedule = 0;
  std::int16_t Enabled = 0;
};

// What the content preparation needs of a campaign.
struct CampaignContent {
  std::int16_t Type = 0;
  std::string FileName;
  std::optional<Bytes> Data;
  std::optional<std::int16_t> VAlign;
  std::optional<std::int16_t> HAlign;
  std::optional<std::int16_t> UseCoupon;
  std::optional<std::string> Message;
  std::optional<std::string> FontName;
  std::optional<std::int32_t> FontSize;
  std::optional<std::int16_t> FontStyle;
  std::optional<std::int32_t> FontColor;
};

// quCampaigns: every campaign, ordered by name.
std::vector<CampaignListEntry> ListCampaigns(Transaction& transaction);
// quDeleteCamp: fails with the E_CAMPAIGNS_BUSY message while a radio holds the campaign.
void DeleteCampaign(Transaction& transaction, std::int32_t id);
// quGetCampName: nullopt when there is no such campaign.
std::optional<std::string> GetCampaignName(Transaction& transaction, std::int32_t id);
// quGetCampaignParam.
std::optional<CampaignContent> GetCampaignContent(Transaction& transaction, std::int32_t id);
// quGetCamp: every column the editors edit.
std::optional<CampaignRecord> GetCampaign(Transaction& transaction, std::int32_t id);
// ADD_CAMPAIGN: returns the new CAMPAIGNS_ID.
std::int32_t AddCampaign(Transaction& transaction, const CampaignRecord& campaign);
// UPDATE_CAMPAIGN: every column but the id and the type.
void UpdateCampaign(Transaction& transaction, std::int32_t id, const CampaignRecord& campaign);

}  // namespace olvenar::db
