#include "campaignFromFile.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "dbError.h"

namespace olvenar::db {

namespace {

constexpr std::int16_t kBottom = 2;
constexpr std::int16_t kCentre = 1;
constexpr std::int16_t kBold = 1;
constexpr std::int32_t kBlack = 0x000000;

Bytes ReadContent(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DatabaseError("Cannot read the campaign content " + path.string());
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw DatabaseError("Cannot read the campaign content " + path.string());
  return bytes;
}

std::string PushedName(const CampaignSource& source) {
  switch (source.Kind) {
    case CampaignKind::VCard:
      return source.Content.stem().string() + ".vcf";
    case CampaignKind::Promotion:
      return source.Content.stem().string() + ".jpg";
    case CampaignKind::File:
      break;
  }
  return source.Content.filename().string();
}

}  // namespace

std::optional<CampaignKind> CampaignKindNamed(const std::string& name) {
  if (name == "file") return CampaignKind::File;
  if (name == "vcard") return CampaignKind::VCard;
  if (name == "promotion") return CampaignKind::Promotion;
  return std::nullopt;
}

CampaignRecord CampaignFromFile(const CampaignSource& source) {
  using namespace std::chrono;
  const Date today{floor<days>(system_clock::now())};
  CampaignRecord campaign;
  campaign.Name = source.Name;
  campaign.Schedule = 0;  // continuous; the other kinds' columns still get sensible values
  campaign.StartDate = today;
  campaign.StartTime = Time{0};
  campaign.EndDate = Date{sys_days{today} + days{30}};
  campaign.EndTime = Time{0};
  campaign.Type = static_cast<std::int16_t>(source.Kind);
  campaign.Enabled = 1;
  campaign.FileName = PushedName(source);
  campaign.Data = ReadContent(source.Content);
  campaign.Days = {1, 1, 1, 1, 1, 1, 1};
  campaign.DailyStart = hours{9};
  campaign.DailyEnd = hours{18};
  if (source.Kind == CampaignKind::Promotion) {
    campaign.VAlign = kBottom;
    campaign.HAlign = kCentre;
    campaign.UseCoupon = source.CouponHours ? 1 : 0;
    campaign.Message = source.Message;
    campaign.FontName = "DejaVu Sans";
    campaign.FontSize = 12;
    campaign.FontStyle = kBold;
    campaign.FontColor = kBlack;
    if (source.CouponHours) campaign.ValidIn = std::to_string(*source.CouponHours);
  }
  return campaign;
}

}  // namespace olvenar::db
