// A campaign window's world in a test: the suite's fresh campaign database without campaigns, a
// language file of its own and message boxes answered by the test.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include "CampaignFixture.h"
#include "FakeDesktop.h"
#include "FileFixture.h"
#include "campaignEditor.h"
#include "messageStrings.h"

namespace olvenar::testing {

class EditorTest : public CampaignDatabaseTest {
 protected:
  void SetUp() override {
    transaction.ExecuteImmediate("delete from CAMPAIGNS");
    transaction.Commit();
  }

  // A file in the test's folder with those bytes.
  QString FileWith(const QString& name, const QByteArray& bytes) {
    const QString path = home.filePath(name);
    WriteBytes(path, bytes);
    return path;
  }

  std::vector<olvenar::db::CampaignListEntry> Campaigns() {
    return olvenar::db::ListCampaigns(transaction);
  }
  olvenar::db::CampaignRecord Stored(std::int32_t id) {
    const auto campaign = olvenar::db::GetCampaign(transaction, id);
    EXPECT_TRUE(campaign.has_value()) << "no campaign " << id;
    return campaign.value_or(olvenar::db::CampaignRecord{});
  }

  QTemporaryDir home;
  TStrings strings{home.filePath(QStringLiteral("langs.dat"))};
  FakeBoxes boxes;
  CampaignWindowServices services{connection, strings, boxes};
};

inline olvenar::db::Bytes BytesOf(const char* text) {
  return olvenar::db::Bytes(text, text + std::char_traits<char>::length(text));
}

}  // namespace olvenar::testing
