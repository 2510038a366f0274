/*
 * Builds a campaign record from a command-line source. It reads the file's bytes, checks that a
 * promotion picture decodes as JPEG and that a vCard holds at least one card, and fills the other
 * columns with fixed defaults. The campaign runs continuously for thirty days from today, on every
 * day of the week from 9 to 18. A promotion's message is set bottom centre in bold black at size
 * 12.
 */
#include "campaignFromFile.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "contentError.h"
#include "dbError.h"
#include "jpegRgb.h"
#include "vcard/qmbvCard.h"
#include "vcard/qmbvCardText.h"

namespace olvenar::db {

namespace {

constexpr std::int32_t kBlack = 0x000000;

Bytes ReadContent(const std::filesystem::path& path) {
  // A folder opens like a file, and reading it fails with an exception of the stream.
  if (std::filesystem::is_directory(path)) {
    throw DatabaseError("The campaign content " + path.string() + " is a folder: name a file");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw DatabaseError("Cannot read the campaign content " + path.string());
  Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw DatabaseError("Cannot read the campaign content " + path.string());
  return bytes;
}

// A phone would get nothing of use from content that is empty, a picture that does not decode or a
// card that does not parse.
void CheckContent(const CampaignSource& source, const Bytes& content) {
  const std::string file = source.Content.string();
  // Checked before the type switch, so an empty file is refused for every type, ctFile included.
  if (content.empty()) throw DatabaseError("The campaign content " + file + " is empty.");
  switch (source.Type) {
    case ctPromotion:
      try {
        ReadJpeg(content.data(), content.size());
      } catch (const ContentError& error) {
        throw DatabaseError(file + ": " + error.what());
      }
      break;
    case ctVCard: {
      qmb::TqmbvCards cards;
      try {
        // The bytes are taken as text, split into lines and loaded as a list of cards. A load can
        // succeed with no complete BEGIN/END block and still yield no cards, hence the count check
        // below.
        cards.LoadFromStrings(qmb::qmbvCardTextLines({content.begin(), content.end()}));
      } catch (const qmb::qmbEvCardFormat& error) {
        throw DatabaseError("The vCard " + file + " cannot be read: " + error.what());
      }
      if (cards.Count() == 0)
        throw DatabaseError("The vCard " + file + " holds no card from BEGIN:VCARD to END:VCARD.");
      break;
    }
    case ctFile:
      break;
  }
}

std::string PushedName(const CampaignSource& source) {
  switch (source.Type) {
    case ctVCard:
      // Only the stem is kept, so the extension follows the type: a source offer.jpeg of type
      // vcard is pushed as offer.vcf.
      return source.Content.stem().string() + ".vcf";
    case ctPromotion:
      return source.Content.stem().string() + ".jpg";
    case ctFile:
      break;
  }
  return source.Content.filename().string();
}

}  // namespace

std::optional<CampaignType> CampaignTypeNamed(const std::string& name) {
  if (name == "file") return ctFile;
  if (name == "vcard") return ctVCard;
  if (name == "promotion") return ctPromotion;
  return std::nullopt;
}

CampaignRecord CampaignFromFile(const CampaignSource& source) {
  using namespace std::chrono;
  // Today is counted in UTC days of system_clock. The end date adds 30 days through sys_days, so
  // month lengths carry over correctly, e.g. the 20th of January ends on the 19th of February.
  const Date today{floor<days>(system_clock::now())};
  CampaignRecord campaign;
  campaign.Name = source.Name;
  campaign.Schedule = 0;  // continuous; the other kinds' columns still get sensible values
  campaign.StartDate = today;
  campaign.StartTime = Time{0};
  campaign.EndDate = Date{sys_days{today} + days{30}};
  campaign.EndTime = Time{0};
  campaign.Type = source.Type;
  campaign.Enabled = 1;
  campaign.FileName = PushedName(source);
  campaign.Data = ReadContent(source.Content);
  CheckContent(source, *campaign.Data);
  campaign.Days = {1, 1, 1, 1, 1, 1, 1};
  campaign.DailyStart = hours{9};
  campaign.DailyEnd = hours{18};
  if (source.Type == ctPromotion) {
    campaign.VAlign = vaBottom;
    campaign.HAlign = haCentre;
    // The coupon is used only when --coupon-hours was given, and ValidIn then holds the hours as
    // text: 24 becomes "24".
    campaign.UseCoupon = source.CouponHours ? 1 : 0;
    campaign.Message = source.Message;
    campaign.FontName = "DejaVu Sans";
    campaign.FontSize = 12;
    campaign.FontStyle = fsBold;
    campaign.FontColor = kBlack;
    if (source.CouponHours) campaign.ValidIn = std::to_string(*source.CouponHours);
  }
  return campaign;
}

}  // namespace olvenar::db
