// The file campaign editor stores a file as it is, keeps it when only the schedule changes, and
// asks before changes are dropped.
#include "fileCamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "EditorFixture.h"
#include "iniFile.h"
#include "schedulePanel.h"

namespace olvenar::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using FileCampTest = EditorTest;

// The first save inserts a row and gives a non-zero id. A second editor loaded with that id
// updates the same row without choosing a file, so the file name and bytes read by the first save
// stay as they were.
TEST_F(FileCampTest, AddsTheChosenFileAndKeepsItWhenEditedWithoutANewOne) {
  TfmFileCamp add(services);
  EXPECT_EQ(add.edName->text(), QStringLiteral("New campaign"));
  add.edName->setText(QStringLiteral("Spring offer"));
  add.SetChosenFile(FileWith(QStringLiteral("offer.txt"), "spring"));
  // The field shows only the file's name, without the temporary folder's path.
  EXPECT_EQ(add.edFileName->text(), QStringLiteral("offer.txt"));
  ASSERT_TRUE(add.SaveCampaign()) << boxes.errors.join(u'\n').toStdString();
  const std::int32_t id = add.CampaignId();
  ASSERT_NE(id, 0);
  EXPECT_EQ(add.Edited().Name, QStringLiteral("Spring offer"));

  olvenar::db::CampaignRecord stored = Stored(id);
  EXPECT_EQ(stored.Type, olvenar::db::ctFile);
  EXPECT_EQ(stored.FileName, "offer.txt");
  EXPECT_EQ(stored.Data, BytesOf("spring"));
  // A file campaign is stored enabled by default and leaves promotion-only columns such as font
  // and coupon null.
  EXPECT_EQ(stored.Enabled, 1);
  EXPECT_EQ(stored.FontName, std::nullopt);
  EXPECT_EQ(stored.UseCoupon, std::nullopt);

  TfmFileCamp edit(services);
  edit.LoadCampaign(id);
  EXPECT_EQ(edit.CampaignId(), id);
  EXPECT_EQ(edit.edName->text(), QStringLiteral("Spring offer"));
  EXPECT_EQ(edit.edFileName->text(), QStringLiteral("offer.txt"));
  // The schedule combo's index is stored as the Schedule number, here 2.
  edit.paSchedule->cbSchedule->setCurrentIndex(2);
  edit.cbEnabled->setChecked(false);
  ASSERT_TRUE(edit.SaveCampaign());
  EXPECT_EQ(edit.Edited().Schedule, 2);

  stored = Stored(id);
  EXPECT_EQ(stored.Schedule, 2);
  EXPECT_EQ(stored.Enabled, 0);
  EXPECT_EQ(stored.FileName, "offer.txt");
  EXPECT_EQ(stored.Data, BytesOf("spring"));
  // Still one row: saving a loaded editor updated the row and did not insert a new one.
  EXPECT_EQ(Campaigns().size(), 1u);
}

// The chosen file is read when the campaign is saved, not when the file is chosen.
TEST_F(FileCampTest, ANewFileReplacesNameAndContentAndIsReadAtOK) {
  TfmFileCamp add(services);
  add.SetChosenFile(FileWith(QStringLiteral("old.txt"), "old"));
  ASSERT_TRUE(add.SaveCampaign());

  TfmFileCamp edit(services);
  edit.LoadCampaign(add.CampaignId());
  const QString path = FileWith(QStringLiteral("new.bin"), "chosen");
  edit.SetChosenFile(path);
  // This overwrites the file after it was chosen. The stored bytes are expected to be these new
  // ones.
  WriteBytes(path, "changed on disk");
  ASSERT_TRUE(edit.SaveCampaign());
  const olvenar::db::CampaignRecord stored = Stored(add.CampaignId());
  EXPECT_EQ(stored.FileName, "new.bin");
  EXPECT_EQ(stored.Data, BytesOf("changed on disk"));
}

TEST_F(FileCampTest, AFailedFirstSaveThenAGoodOneMakesOneRow) {
  TfmFileCamp editor(services);
  editor.SetChosenFile(FileWith(QStringLiteral("offer.txt"), "x"));
  editor.edName->setText(QString(81, u'n'));  // longer than the column
  // The too-long name makes the insert fail. The id stays 0, so the next save inserts again rather
  // than updating a row that was never made, and the test ends with exactly one row.
  EXPECT_FALSE(editor.SaveCampaign());
  EXPECT_THAT(boxes.errors, ElementsAre(strings.STR_UNABLE_ADD_CMPAIGN()));
  EXPECT_EQ(editor.CampaignId(), 0);

  editor.edName->setText(QStringLiteral("Short"));
  ASSERT_TRUE(editor.SaveCampaign());
  ASSERT_EQ(Campaigns().size(), 1u);
  EXPECT_EQ(Campaigns().front().Name, "Short");

  // A campaign that exists is updated; its failure has the update's text.
  editor.edName->setText(QString(81, u'n'));
  // Once saved, the editor holds an id, so the same too-long name now fails as an update. The
  // error shown is the update message, and the row count stays at one.
  EXPECT_FALSE(editor.SaveCampaign());
  EXPECT_EQ(boxes.errors.back(), strings.STR_UNABLE_UPD_CMPAIGN());
  EXPECT_EQ(Campaigns().size(), 1u);
}

// With an empty name only the name error is shown. With a name but no file only the file name
// error is shown. Neither save stores anything.
TEST_F(FileCampTest, ChecksTheNameBeforeTheFile) {
  TfmFileCamp editor(services);
  editor.edName->clear();
  EXPECT_FALSE(editor.SaveCampaign());
  editor.edName->setText(QStringLiteral("No file"));
  EXPECT_FALSE(editor.SaveCampaign());
  EXPECT_THAT(boxes.errors, ElementsAre(strings.STR_CAMPAIGN_NAME(), strings.STR_FILE_NAME()));
  EXPECT_THAT(Campaigns(), IsEmpty());
}

TEST_F(FileCampTest, AFileThatCannotBeReadIsShownAndNothingStored) {
  TfmFileCamp editor(services);
  // The path is never written, so reading it fails. The error names the file.
  editor.SetChosenFile(home.filePath(QStringLiteral("gone.txt")));
  EXPECT_FALSE(editor.SaveCampaign());
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors.front().contains(QStringLiteral("gone.txt")));
  EXPECT_THAT(Campaigns(), IsEmpty());
}

TEST_F(FileCampTest, ACampaignThatIsGoneOpensAsANewOne) {
  TfmFileCamp editor(services);
  // SetUp emptied CAMPAIGNS, so this id has no row. The editor falls back to a new campaign: id 0,
  // the default name and enabled.
  editor.LoadCampaign(4711);
  EXPECT_EQ(editor.CampaignId(), 0);
  EXPECT_EQ(editor.edName->text(), QStringLiteral("New campaign"));
  EXPECT_TRUE(editor.cbEnabled->isChecked());
}

TEST_F(FileCampTest, CancelAsksAndOnlyYesDiscards) {
  TfmFileCamp editor(services);
  editor.show();
  // The answers are used in order. The first question is answered no and the editor stays open;
  // the second is answered yes and the editor closes as Rejected. Both questions ask to discard
  // changes, with a warning icon.
  boxes.answers = {false, true};
  editor.btCancel->click();
  EXPECT_TRUE(editor.isVisible());
  editor.btCancel->click();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_THAT(boxes.Questions(),
              ElementsAre(strings.STR_DISCARD_CHANGES(), strings.STR_DISCARD_CHANGES()));
  EXPECT_EQ(boxes.asked.front().icon, QMessageBox::Warning);
}

// OK's save fails on the too-long name, so the editor stays open.
TEST_F(FileCampTest, DiscardingRollsBackWhatAFailedSaveLeftOpen) {
  TfmFileCamp editor(services);
  editor.show();
  editor.SetChosenFile(FileWith(QStringLiteral("offer.txt"), "x"));
  editor.edName->setText(QString(81, u'n'));
  editor.btOK->click();
  EXPECT_TRUE(editor.isVisible());
  boxes.answers = {true};
  // Closing the window asks the same question as Cancel. Campaigns() reads through the same
  // transaction, so an empty list shows the failed insert was not left pending there.
  editor.close();
  EXPECT_FALSE(editor.isVisible());
  EXPECT_THAT(Campaigns(), IsEmpty());
}

// Only the editor's construction comes before the read. The texts are expected in the English
// section under keys built from the form name, the object name and a suffix such as Caption, an
// item index or Hint.
TEST_F(FileCampTest, TranslatesItsTextsByObjectName) {
  TfmFileCamp editor(services);
  const IniFile file(home.filePath(QStringLiteral("langs.dat")));
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral("fmFileCamp_Caption")),
            QStringLiteral("File based campaign"));
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral("fmFileCamp_cbSchedule_1")),
            QStringLiteral("Date & Time"));
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral("fmFileCamp_sbLoad_Hint")),
            QStringLiteral("Load file"));
}

}  // namespace
}  // namespace olvenar::testing
