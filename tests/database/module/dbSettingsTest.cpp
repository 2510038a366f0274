/*
 * Checks GetSettings and SetSettings against a fresh campaign database. The editor's
 * EditableSettings holds each number as the text its box shows, and the database converts it,
 * refusing any text that is no small integer. Values written through the editor must also reach
 * GetSenderSettings as numbers.
 */
#include <gtest/gtest.h>

#include "CampaignFixture.h"
#include "dbError.h"
#include "dbSettings.h"

namespace olvenar::testing {

using namespace db;

namespace {

class SettingsTest : public CampaignDatabaseTest {};

TEST_F(SettingsTest, TheEditorReadsEveryColumnAsItsBoxShowsIt) {
  const EditableSettings settings = GetSettings(transaction);
  EXPECT_EQ(settings.ConnectTimeout, "30");
  EXPECT_EQ(settings.Delay, "5");
  EXPECT_EQ(settings.DiscTimeout, "15");
  EXPECT_EQ(settings.MaxConn, "7");
  EXPECT_EQ(settings.Name, "Olvenar");
  EXPECT_EQ(settings.Sleep, "5");
  EXPECT_TRUE(settings.UseBlackList);
  EXPECT_FALSE(settings.UseWhiteList);
  EXPECT_EQ(settings.MaxPerDongle, "20");
  EXPECT_EQ(settings.BlTimeout, "24");
  EXPECT_EQ(settings.RejectRetry, "1");
  EXPECT_EQ(settings.IgnoreRetry, "10");
  EXPECT_EQ(settings.Pin, "7319");
}

TEST_F(SettingsTest, AllThirteenColumnsAreWrittenAndReachTheSender) {
  // The aggregate follows the field order checked below: ConnectTimeout, Delay, DiscTimeout,
  // MaxConn, Name, Sleep, UseBlackList, UseWhiteList, MaxPerDongle, BlTimeout, RejectRetry,
  // IgnoreRetry, Pin.
  const EditableSettings changed{"31", "6",  "16", "0", "Кафе 咖啡 ☕", "7",   false,
                                 true, "21", "25", "2", "11",          "0000"};
  SetSettings(transaction, changed);
  const EditableSettings stored = GetSettings(transaction);
  EXPECT_EQ(stored.ConnectTimeout, "31");
  EXPECT_EQ(stored.Delay, "6");
  EXPECT_EQ(stored.DiscTimeout, "16");
  EXPECT_EQ(stored.MaxConn, "0");
  EXPECT_EQ(stored.Name, changed.Name);
  EXPECT_EQ(stored.Sleep, "7");
  EXPECT_FALSE(stored.UseBlackList);
  EXPECT_TRUE(stored.UseWhiteList);
  EXPECT_EQ(stored.MaxPerDongle, "21");
  EXPECT_EQ(stored.BlTimeout, "25");
  EXPECT_EQ(stored.RejectRetry, "2");
  EXPECT_EQ(stored.IgnoreRetry, "11");
  EXPECT_EQ(stored.Pin, "0000");

  const SenderSettings sender = GetSenderSettings(transaction);
  // MaxConn "0" becomes MaxConnections 0, and ConnectTimeout "31" becomes the sender's Timeout 31.
  EXPECT_EQ(sender.MaxConnections, 0);
  EXPECT_EQ(sender.Timeout, 31);
  EXPECT_EQ(sender.Name, changed.Name);
}

TEST_F(SettingsTest, TextsThatAreNoSmallIntegerAreRefusedByTheDatabase) {
  // An empty text, a word and 40000, which is past the 32767 a small integer holds, must each make
  // SetSettings throw.
  for (const char* refused : {"", "ten", "40000"}) {
    SCOPED_TRACE(refused);
    EditableSettings settings = GetSettings(transaction);
    settings.Sleep = refused;
    EXPECT_THROW(SetSettings(transaction, settings), DatabaseError);
  }
  // None of the refused writes changed Sleep, which keeps its default "5".
  EXPECT_EQ(GetSettings(transaction).Sleep, "5");
}

}  // namespace
}  // namespace olvenar::testing
