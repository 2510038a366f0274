// The program's schema, fresh per suite, with helpers that put campaigns and phones into it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "DatabaseFixture.h"
#include "dbCampaigns.h"
#include "dbSender.h"

namespace olvenar::testing {

using namespace db;

inline constexpr const char* kRadio = "(AA:00:00:00:00:01)";
inline constexpr const char* kOtherRadio = "(AA:00:00:00:00:02)";

inline std::string Phone(int number) {
  char text[20];
  std::snprintf(text, sizeof text, "(00:11:22:33:%02X:%02X)", (number >> 8) & 0xFF, number & 0xFF);
  return text;
}

// An enabled file campaign that runs continuously.
inline CampaignRecord FileCampaign(std::string name) {
  using namespace std::chrono;
  CampaignRecord campaign;
  campaign.Name = std::move(name);
  campaign.StartDate = Date{2024y / 5 / 1};
  campaign.StartTime = hours{8};
  campaign.EndDate = Date{2024y / 5 / 2};
  campaign.EndTime = hours{8};
  campaign.FileName = "offer.txt";
  campaign.Data = Bytes{'o', 'f', 'f', 'e', 'r'};
  campaign.Days = {1, 1, 1, 1, 1, 1, 1};
  campaign.DailyStart = hours{9};
  campaign.DailyEnd = hours{17};
  return campaign;
}

class CampaignDatabaseTest : public FreshDatabaseTest<CampaignSchema> {
 protected:
  std::int32_t AddFileCampaign(std::string name) {
    return AddCampaign(transaction, FileCampaign(std::move(name)));
  }

  DeviceSighting Sighting(const std::string& mac, std::int32_t campaignId,
                          const std::string& radio = kRadio, std::string name = "Phone") {
    return DeviceSighting{mac, std::move(name), 0x5A020C, "", "", campaignId, radio};
  }

  // A phone accepted by kRadio and its push booked with `result`.
  void Serve(const std::string& mac, std::int32_t campaignId, std::int16_t result) {
    ASSERT_EQ(CheckDevice(transaction, Sighting(mac, campaignId)), dsAccepted) << mac;
    SetDevice(transaction, mac, campaignId, result, kRadio);
  }
};

}  // namespace olvenar::testing
