// A campaign made from a file on disk, as the command line adds one: enabled and continuous.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "dbCampaigns.h"

namespace olvenar::db {

struct CampaignSource {
  CampaignType Type = ctFile;
  std::string Name;
  std::filesystem::path Content;
  std::string Message;                      // promotion: drawn over the picture
  std::optional<std::int32_t> CouponHours;  // promotion: a coupon valid for that many hours
};

// "file", "vcard" or "promotion".
std::optional<CampaignType> CampaignTypeNamed(const std::string& name);

// The record ADD_CAMPAIGN stores: the file's bytes as the content, pushed as the file's own name
// (a vCard as NAME.vcf, a promotion as NAME.jpg), the text bottom centre in bold black. Raises
// DatabaseError when the file cannot be read, is empty, or is a promotion picture that does not
// decode or a vCard that does not parse.
CampaignRecord CampaignFromFile(const CampaignSource& source);

}  // namespace olvenar::db
