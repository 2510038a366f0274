// Two attachments through a Firebird server on the loopback address. Skipped when no server
// answers there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CampaignFixture.h"
#include "ServerFixture.h"
#include "dbError.h"

namespace olvenar::testing {

using namespace db;

namespace {

class ServerTest : public ::testing::Test {
 protected:
  // Skips with ServerMissing's reason; otherwise creates the database on the server, inside the
  // temporary folder.
  void SetUp() override {
    if (const std::string missing = ServerMissing(); !missing.empty()) GTEST_SKIP() << missing;
    settings = ServedDatabase(folder.Path() / "served.fdb");
  }
  void TearDown() override {
    // Drops only when settings name a server, so a skipped test has nothing to drop.
    if (!settings.Server.empty()) Connection(settings).Drop();
  }

  TempFolder folder;
  ConnectionSettings settings;
};

TEST_F(ServerTest, TwoAttachmentsShareCampaignsLocksAndBusyPhones) {
  Connection first(settings);
  Connection second(settings);
  // radio and dialog stand for two programs on separate attachments; each sees the other's work
  // only after a commit.
  Transaction radio(first);
  Transaction dialog(second);

  const std::int32_t campaign = AddCampaign(radio, FileCampaign("Served"));
  radio.Commit();
  EXPECT_EQ(GetCampaignName(dialog, campaign), "Served");

  ASSERT_EQ(LockCampaign(radio, 0, kRadio).CampaignId, campaign);
  ASSERT_EQ(CheckDevice(radio, {Phone(1), "Phone", 0, "", "", campaign, kRadio}), dsAccepted);
  radio.Commit();
  EXPECT_EQ(CheckDevice(dialog, {Phone(1), "Phone", 0, "", "", campaign, kOtherRadio}), dsBusy);
  // While kRadio holds the campaign lock and a busy phone, deleting the campaign fails with
  // E_CAMPAIGNS_BUSY; the rollback discards dialog's failed work.
  const std::string refusal = MessageOf([&] { DeleteCampaign(dialog, campaign); });
  EXPECT_NE(refusal.find("E_CAMPAIGNS_BUSY"), std::string::npos) << refusal;
  dialog.Rollback();

  SetDevice(radio, Phone(1), campaign, 0, kRadio);
  // Recording the push and releasing the radio's locks lets the other attachment delete the
  // campaign, after which radio no longer finds its name.
  UnlockAllCampaigns(radio, kRadio);
  radio.Commit();
  EXPECT_EQ(CheckDevice(dialog, {Phone(1), "Phone", 0, "", "", campaign, kOtherRadio}),
            dsAlreadyServed);
  DeleteCampaign(dialog, campaign);
  dialog.Commit();
  EXPECT_EQ(GetCampaignName(radio, campaign), std::nullopt);
}

TEST_F(ServerTest, AWrongPasswordIsNamedAsTheCause) {
  ConnectionSettings wrong = settings;
  // Appending to the real password gives one that surely differs; the message must start with the
  // server and name the password as the cause.
  wrong.Password = settings.Password + "-wrong";
  const std::string text = MessageOf([&] { Connection connection(wrong); });
  EXPECT_TRUE(text.starts_with("Cannot open the database " + settings.Server + ":")) << text;
  EXPECT_NE(text.find("password"), std::string::npos) << text;
}

}  // namespace
}  // namespace olvenar::testing
