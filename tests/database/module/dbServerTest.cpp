// Two attachments through a Firebird server on the loopback address. Skipped when no server
// answers there; SYSDBA's password comes from OLVENAR_DB_PASSWORD (scripts/firebird-server.sh).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "CampaignFixture.h"
#include "dbError.h"

namespace olvenar::db {
namespace {

using testing::FileCampaign;
using testing::kOtherRadio;
using testing::kRadio;
using testing::LocalSettings;
using testing::Phone;
using testing::TempFolder;

constexpr std::uint16_t kServerPort = 3050;

bool ServerAnswers() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kServerPort);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!ServerAnswers()) {
      GTEST_SKIP() << "No Firebird server answers on 127.0.0.1:" << kServerPort;
    }
    const char* password = std::getenv("OLVENAR_DB_PASSWORD");
    if (password == nullptr)
      GTEST_SKIP() << "OLVENAR_DB_PASSWORD does not give the server's password";
    // The server runs as its own user: it must be able to open the file and later remove it.
    const auto path = folder.Path() / "served.fdb";
    CreateDatabase(LocalSettings(path), OLVENAR_SCHEMA_SCRIPT);
    using std::filesystem::perms;
    std::filesystem::permissions(folder.Path(), perms::all);
    std::filesystem::permissions(
        path, perms::owner_all | perms::group_all | perms::others_read | perms::others_write);
    settings = {"localhost", path.string(), "SYSDBA", password};
  }
  void TearDown() override {
    if (!settings.Server.empty()) Connection(settings).Drop();
  }

  TempFolder folder;
  ConnectionSettings settings;
};

TEST_F(ServerTest, TwoAttachmentsShareCampaignsLocksAndBusyPhones) {
  Connection first(settings);
  Connection second(settings);
  Transaction radio(first);
  Transaction dialog(second);

  const std::int32_t campaign = AddCampaign(radio, FileCampaign("Served"));
  radio.Commit();
  EXPECT_EQ(GetCampaignName(dialog, campaign), "Served");

  ASSERT_EQ(LockCampaign(radio, 0, kRadio).CampaignId, campaign);
  ASSERT_EQ(CheckDevice(radio, {Phone(1), "Phone", 0, "", "", campaign, kRadio}), dsAccepted);
  radio.Commit();
  EXPECT_EQ(CheckDevice(dialog, {Phone(1), "Phone", 0, "", "", campaign, kOtherRadio}), dsBusy);
  const std::string refusal = testing::MessageOf([&] { DeleteCampaign(dialog, campaign); });
  EXPECT_NE(refusal.find("E_CAMPAIGNS_BUSY"), std::string::npos) << refusal;
  dialog.Rollback();

  SetDevice(radio, Phone(1), campaign, 0, kRadio);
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
  wrong.Password = settings.Password + "-wrong";
  const std::string text = testing::MessageOf([&] { Connection connection(wrong); });
  EXPECT_TRUE(text.starts_with("Cannot open the database localhost:")) << text;
  EXPECT_NE(text.find("password"), std::string::npos) << text;
}

}  // namespace
}  // namespace olvenar::db
