/*
 * Tests the campaign database functions on the fixture's transaction: adding, reading a whole
 * record, the name alone and the content alone, listing, updating, deleting, and the values the
 * database refuses. Round trips are checked by comparing whole CampaignRecord values, so every
 * column must come back as written. Deleting is also tied to campaign locks, which must be
 * released before a delete succeeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "CampaignFixture.h"
#include "dbError.h"

namespace olvenar::testing {

using namespace db;

namespace {

using namespace std::chrono;

// Builds a promotion record with every optional column set, and with Cyrillic, CJK and emoji text,
// so a round trip checks each column and the UTF-8 storage.
CampaignRecord PromotionCampaign() {
  CampaignRecord campaign = FileCampaign("Весенняя акция 春季 🌸");
  campaign.Schedule = 2;
  campaign.Type = 2;
  campaign.FileName = "spring.jpg";
  campaign.Data = Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10};
  campaign.VAlign = 2;
  campaign.HAlign = 1;
  campaign.UseCoupon = 1;
  campaign.Message = "Скидка 10% — 割引";
  campaign.Days = {1, 0, 1, 0, 1, 0, 0};
  campaign.FontName = "DejaVu Sans";
  campaign.FontSize = 14;
  // Style bits 1 and 4 combine to 5, the value GetCampaignContent returns below.
  campaign.FontStyle = 1 | 4;
  campaign.FontColor = static_cast<std::int32_t>(0xFF000008u);  // a system colour
  campaign.ValidIn = "3";
  // The daily window runs from 23:30 to 00:30, crossing midnight, and must be stored with its end
  // earlier than its start.
  campaign.DailyStart = hours{23} + minutes{30};
  campaign.DailyEnd = minutes{30};
  return campaign;
}

TEST_F(CampaignDatabaseTest, AnAddedCampaignReadsBackUnchanged) {
  const CampaignRecord promotion = PromotionCampaign();
  const std::int32_t id = AddCampaign(transaction, promotion);
  EXPECT_GT(id, 0);
  EXPECT_EQ(GetCampaign(transaction, id), promotion);
  EXPECT_EQ(GetCampaignName(transaction, id), promotion.Name);

  const std::optional<CampaignContent> content = GetCampaignContent(transaction, id);
  ASSERT_TRUE(content);
  EXPECT_EQ(content->Type, 2);
  EXPECT_EQ(content->FileName, "spring.jpg");
  EXPECT_EQ(content->Data, promotion.Data);
  EXPECT_EQ(content->VAlign, 2);
  EXPECT_EQ(content->HAlign, 1);
  EXPECT_EQ(content->UseCoupon, 1);
  EXPECT_EQ(content->Message, promotion.Message);
  EXPECT_EQ(content->FontName, "DejaVu Sans");
  EXPECT_EQ(content->FontSize, 14);
  EXPECT_EQ(content->FontStyle, 5);
  // FontColor is read back as a signed 32-bit value; cast to unsigned, it must still have its high
  // bit set.
  EXPECT_EQ(static_cast<std::uint32_t>(*content->FontColor), 0xFF000008u);
}

TEST_F(CampaignDatabaseTest, AFileCampaignKeepsItsPromotionColumnsNull) {
  const CampaignRecord file = FileCampaign("Plain file");
  const std::int32_t id = AddCampaign(transaction, file);
  const std::optional<CampaignRecord> stored = GetCampaign(transaction, id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, file);
  EXPECT_EQ(stored->VAlign, std::nullopt);
  EXPECT_EQ(stored->ValidIn, std::nullopt);
}

TEST_F(CampaignDatabaseTest, AnUnknownCampaignReadsAsNothing) {
  // No campaign has this id in the fixture's database; each reader returns an empty optional
  // instead of throwing.
  EXPECT_EQ(GetCampaign(transaction, 4711), std::nullopt);
  EXPECT_EQ(GetCampaignName(transaction, 4711), std::nullopt);
  EXPECT_EQ(GetCampaignContent(transaction, 4711).has_value(), false);
}

// The list is sorted by name, not by insertion order; each file campaign lists with type 0 and
// enabled 1.
TEST_F(CampaignDatabaseTest, TheListIsOrderedByName) {
  for (const char* name : {"Zeta", "Alpha", "Mu"})
    AddFileCampaign(name);
  std::vector<std::string> names;
  for (const CampaignListEntry& entry : ListCampaigns(transaction)) {
    names.push_back(entry.Name);
    EXPECT_EQ(entry.Type, 0);
    EXPECT_EQ(entry.Enabled, 1);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Mu", "Zeta"}));
}

// UpdateCampaign writes the name and the enabled flag but keeps the stored type; a null Data keeps
// the stored content, while given bytes replace it.
TEST_F(CampaignDatabaseTest, AnUpdateKeepsTheTypeAndANullContentKeepsTheStoredContent) {
  const std::int32_t id = AddCampaign(transaction, PromotionCampaign());
  CampaignRecord changed = FileCampaign("Renamed");
  changed.Type = 0;
  changed.Data = std::nullopt;
  changed.Enabled = 0;
  UpdateCampaign(transaction, id, changed);

  const std::optional<CampaignRecord> stored = GetCampaign(transaction, id);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Name, "Renamed");
  EXPECT_EQ(stored->Enabled, 0);
  EXPECT_EQ(stored->Type, 2);
  EXPECT_EQ(stored->Data, PromotionCampaign().Data);

  changed.Data = Bytes{1, 2, 3};
  UpdateCampaign(transaction, id, changed);
  EXPECT_EQ(GetCampaign(transaction, id)->Data, changed.Data);
}

// Names are limited to 80 characters, so 81 throws DatabaseError and 80 is accepted; a validity
// that is not a number also throws.
TEST_F(CampaignDatabaseTest, FieldsTheDatabaseRefusesRaiseAnError) {
  CampaignRecord longName = FileCampaign(std::string(81, 'n'));
  CampaignRecord textValidity = FileCampaign("Bad validity");
  textValidity.ValidIn = "one hour";
  for (const CampaignRecord& refused : {longName, textValidity}) {
    EXPECT_THROW(AddCampaign(transaction, refused), DatabaseError) << refused.Name;
  }
  EXPECT_NO_THROW(AddCampaign(transaction, FileCampaign(std::string(80, 'n'))));
}

// The only campaign is the one LockCampaign returns for kRadio; deleting it while locked throws,
// and it is gone only after UnlockCampaign.
TEST_F(CampaignDatabaseTest, ALockedCampaignCannotBeDeletedUntilItsLockIsReleased) {
  const std::int32_t id = AddFileCampaign("Running");
  const CampaignLock lock = LockCampaign(transaction, 0, kRadio);
  ASSERT_EQ(lock.CampaignId, id);

  std::string text = MessageOf([&] { DeleteCampaign(transaction, id); });
  // The busy error is searched for lower-cased, so the match does not depend on letter case.
  std::transform(text.begin(), text.end(), text.begin(), ::tolower);
  EXPECT_NE(text.find("e_campaigns_busy"), std::string::npos) << text;
  EXPECT_TRUE(GetCampaign(transaction, id));

  UnlockCampaign(transaction, lock.Id);
  DeleteCampaign(transaction, id);
  EXPECT_EQ(GetCampaign(transaction, id), std::nullopt);
}

}  // namespace
}  // namespace olvenar::testing
