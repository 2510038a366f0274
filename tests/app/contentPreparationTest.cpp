/*
 * Google Test cases for the per-radio work folders, the list of prepared files and the preparation
 * of campaign content for a phone. WorkFolders gives each test its own data home through
 * XDG_DATA_HOME, so paths and leftover files can be checked against it. PreparedFilesTest creates
 * entries the way preparation leaves them, and ContentPreparationTest adds campaigns inside a
 * database transaction before preparing them. The cases fix folder naming, the refusal of file
 * names that leave the phone folder, what each campaign type writes, and how the content fault
 * cache follows edits.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "CampaignFixture.h"
#include "FileFixture.h"
#include "contentError.h"
#include "contentFaultCache.h"
#include "contentFolders.h"
#include "contentPreparation.h"
#include "jpegCodec.h"
#include "preparedFiles.h"

namespace olvenar::testing {
namespace {

using namespace olvenar::db;

// XDG_DATA_HOME pointed at a fresh folder with the radio folders made, as at start-up.
class WorkFolders {
 public:
  // Runs after both members exist, so the radio folders are made under the temporary home.
  WorkFolders() { CreateRadioWorkFolders(); }

  QString Home() const { return home_.path(); }
  // Every file below the data home, relative to it.
  QStringList Files() const {
    QStringList files;
    // Hidden files are listed too, so a stray dot-file also makes the listing non-empty.
    QDirIterator it(home_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
      files << QDir(home_.path()).relativeFilePath(it.next());
    // Sorted so results do not depend on the order the iterator visits files.
    files.sort();
    return files;
  }

 private:
  QTemporaryDir home_;
  // Declared after home_ because its initializer reads home_.path(); member order decides which is
  // built first.
  ScopedVariable dataHome_{"XDG_DATA_HOME", home_.path().toUtf8()};
};

// DeviceFolderName drops the parentheses and colons of this address, giving "001A2B3C4D5E".
constexpr const char* kPhone = "(00:1A:2B:3C:4D:5E)";

TEST(ContentFolders, NameTheRadioAndPhoneFolders) {
  WorkFolders folders;
  // The folder path ends in a slash, so names are appended to it directly, as Prepare does.
  EXPECT_EQ(RadioWorkFolder(2), folders.Home() + QStringLiteral("/Olvenar/2/"));
  for (int radio = 0; radio < kRadioCount; ++radio)
    EXPECT_TRUE(QDir(RadioWorkFolder(radio)).exists());
  EXPECT_EQ(DeviceFolderName(QString::fromLatin1(kPhone)), QStringLiteral("001A2B3C4D5E"));
  EXPECT_EQ(PreparedFilePath(1, QString::fromLatin1(kPhone), QStringLiteral("offer.txt")),
            folders.Home() + QStringLiteral("/Olvenar/1/001A2B3C4D5E/offer.txt"));
}

class UnsafeFileNameTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnsafeFileNameTest, IsRefused) {
  WorkFolders folders;
  EXPECT_THROW(PreparedFilePath(0, QString::fromLatin1(kPhone), QString::fromUtf8(GetParam())),
               ContentError);
}

// Parent and current references, the empty name, subfolders, absolute paths and backslash
// separators must each raise ContentError.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeFileNameTest,
                         ::testing::Values("../evil.txt", "..", ".", "", "sub/offer.txt",
                                           "/etc/passwd", "..\\evil.txt", "a\\b"));

class PreparedFilesTest : public ::testing::Test {
 protected:
  // A prepared file as the preparation leaves it: in the phone's folder under the radio.
  QString Prepare(int radio, const QString& address) {
    const QString path = PreparedFilePath(radio, address, QStringLiteral("offer.txt"));
    // The phone folder is made here before WriteBytes writes the file into it.
    QDir().mkdir(RadioWorkFolder(radio) + DeviceFolderName(address));
    WriteBytes(path, "offer");
    // The entry records address, path and radio, which DeleteDeviceFile and DeleteRadioFiles look
    // up.
    files.Add(address, path, radio);
    return path;
  }

  WorkFolders folders;
  PreparedFiles files;
};

// Deleting one phone removes its file, its now-empty folder and its entry, and leaves the other
// phone's file and entry.
TEST_F(PreparedFilesTest, DeviceFileGoesWithItsFolderAndEntry) {
  const QString path = Prepare(0, QStringLiteral("(00:11:22:33:44:55)"));
  const QString kept = Prepare(0, QStringLiteral("(00:11:22:33:44:66)"));
  files.DeleteDeviceFile(QStringLiteral("(00:11:22:33:44:55)"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(QDir(RadioWorkFolder(0) + QStringLiteral("001122334455")).exists());
  EXPECT_TRUE(QFile::exists(kept));
  ASSERT_EQ(files.Entries().size(), 1u);
  EXPECT_EQ(files.Entries()[0].Path, kept);
}

TEST_F(PreparedFilesTest, DeviceLookupIgnoresCaseAndMissingFiles) {
  const QString path = Prepare(1, QStringLiteral("(AA:BB:CC:DD:EE:FF)"));
  files.DeleteDeviceFile(QStringLiteral("(aa:bb:cc:dd:ee:ff)"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(files.Entries().empty());

  // An address with no entry, and an entry whose file is already gone, both leave the list without
  // raising.
  files.DeleteDeviceFile(QStringLiteral("(00:00:00:00:00:00)"));  // no entry: nothing happens
  const QString gone = Prepare(1, QStringLiteral("(AA:BB:CC:DD:EE:FF)"));
  QFile::remove(gone);
  files.DeleteDeviceFile(QStringLiteral("(AA:BB:CC:DD:EE:FF)"));
  EXPECT_TRUE(files.Entries().empty());
}

// The phone folder is removed only when nothing else is left in it.
TEST_F(PreparedFilesTest, FolderHoldingOtherFilesStays) {
  const QString path = Prepare(0, QStringLiteral("(00:11:22:33:44:55)"));
  WriteBytes(RadioWorkFolder(0) + QStringLiteral("001122334455/other"), "x");
  files.DeleteDeviceFile(QStringLiteral("(00:11:22:33:44:55)"));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(QDir(RadioWorkFolder(0) + QStringLiteral("001122334455")).exists());
}

// Three phones on radio 2 and one on radio 3; only radio 2's folder must end up empty.
TEST_F(PreparedFilesTest, StoppingRadioRemovesOnlyItsFiles) {
  for (int phone = 1; phone <= 3; ++phone)
    Prepare(2, QString::fromStdString(Phone(phone)));
  const QString otherRadio = Prepare(3, QString::fromStdString(Phone(1)));
  files.DeleteRadioFiles(2);
  EXPECT_TRUE(QDir(RadioWorkFolder(2)).isEmpty());
  EXPECT_TRUE(QFile::exists(otherRadio));
  ASSERT_EQ(files.Entries().size(), 1u);
  EXPECT_EQ(files.Entries()[0].Radio, 3);
}

class ContentPreparationTest : public CampaignDatabaseTest {
 protected:
  std::int32_t AddCampaignOfType(std::int16_t type, std::string fileName,
                                 std::optional<Bytes> data) {
    // A counter gives each campaign of a test a name of its own.
    CampaignRecord campaign = FileCampaign("Campaign " + std::to_string(++campaigns_));
    campaign.Type = type;
    campaign.FileName = std::move(fileName);
    campaign.Data = std::move(data);
    return AddCampaign(transaction, campaign);
  }

  // Defaults to radio 0 and kPhone, whose folder is "001A2B3C4D5E".
  QString PrepareFor(std::int32_t campaign, int radio = 0, const char* phone = kPhone) {
    return PrepareCampaignFile(transaction, campaign, radio, QString::fromLatin1(phone));
  }

  WorkFolders folders;

 private:
  int campaigns_ = 0;
};

TEST_F(ContentPreparationTest, FileCampaignIsWrittenAsStoredPerRadio) {
  const std::int32_t campaign = AddCampaignOfType(0, "offer.txt", Bytes{'o', 'f', 'f', 'e', 'r'});
  const QString path = PrepareFor(campaign, 1);
  EXPECT_EQ(path, RadioWorkFolder(1) + QStringLiteral("001A2B3C4D5E/offer.txt"));
  EXPECT_EQ(ReadBytes(path), QByteArray("offer"));

  // A file left behind is replaced; another radio gets a folder of its own.
  WriteBytes(path, "an older and longer content");
  EXPECT_EQ(ReadBytes(PrepareFor(campaign, 1)), QByteArray("offer"));
  EXPECT_NE(PrepareFor(campaign, 3), path);
}

TEST_F(ContentPreparationTest, NullContentGivesAnEmptyFile) {
  const QString path = PrepareFor(AddCampaignOfType(1, "card.vcf", std::nullopt));
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(ReadBytes(path).isEmpty());
}

// Id 0 and an id never added both give an empty path and create no file.
TEST_F(ContentPreparationTest, NoCampaignGivesNoPath) {
  EXPECT_TRUE(PrepareFor(0).isEmpty());
  EXPECT_TRUE(PrepareFor(4711).isEmpty());
  EXPECT_TRUE(folders.Files().isEmpty());
}

TEST_F(ContentPreparationTest, UnknownTypeGivesAPathThatIsNotWritten) {
  const QString path = PrepareFor(AddCampaignOfType(3, "odd.bin", Bytes{'x'}));
  EXPECT_FALSE(path.isEmpty());
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ContentPreparationTest, FileNameLeavingThePhoneFolderIsRefused) {
  const std::int32_t campaign = AddCampaignOfType(0, "../../evil.txt", Bytes{'x'});
  // Committed first, because a failing preparation rolls back the open transaction, as a later
  // case shows.
  transaction.Commit();
  EXPECT_THROW(PrepareFor(campaign), ContentError);
  // An empty listing shows nothing was written anywhere under the data home.
  EXPECT_TRUE(folders.Files().isEmpty());
  EXPECT_FALSE(QFile::exists(folders.Home() + QStringLiteral("/evil.txt")));
}

TEST_F(ContentPreparationTest, PromotionIsAJpegOfThePhoneCanvas) {
  CampaignRecord promotion = FileCampaign("Promotion");
  promotion.Type = 2;
  promotion.FileName = "promo.jpg";
  promotion.Data = std::nullopt;
  promotion.Message = "Sale";
  promotion.UseCoupon = 1;
  promotion.ValidIn = "3";
  const std::int32_t campaign = AddCampaign(transaction, promotion);
  // The phone is made known to the database first; a coupon for an unknown phone raises
  // DatabaseError, as a later case shows.
  ASSERT_EQ(CheckDevice(transaction, Sighting(kPhone, campaign)), dsAccepted);

  const QImage picture = DecodeJpeg(ReadBytes(PrepareFor(campaign)));
  // The promotion is drawn on a 176 by 220 canvas.
  EXPECT_EQ(picture.size(), QSize(176, 220));
}

TEST_F(ContentPreparationTest, PromotionWhosePictureIsNoJpegFails) {
  const std::int32_t campaign = AddCampaignOfType(2, "promo.jpg", Bytes{'G', 'I', 'F'});
  EXPECT_THROW(PrepareFor(campaign), ContentError);
  // The campaign added in the same transaction is gone, so the failure rolled the transaction
  // back.
  EXPECT_EQ(GetCampaignName(transaction, campaign), std::nullopt);  // rolled back
}

TEST_F(ContentPreparationTest, CouponForAPhoneTheDatabaseDoesNotKnowFails) {
  CampaignRecord promotion = FileCampaign("Unknown phone");
  promotion.Type = 2;
  promotion.UseCoupon = 1;
  promotion.Data = std::nullopt;
  const std::int32_t campaign = AddCampaign(transaction, promotion);
  EXPECT_THROW(PrepareFor(campaign, 0, "(00:00:00:00:99:99)"), DatabaseError);
}

// The verdict is kept between cycles, yet follows the campaign when an editor changes or deletes
// it.
TEST_F(ContentPreparationTest, ContentFaultFollowsEditsOfTheCampaign) {
  const Bytes notJpeg{'G', 'I', 'F', '8', '9', 'a'};
  const std::int32_t campaign = AddCampaignOfType(ctPromotion, "promo.jpg", notJpeg);
  // Each edit is committed so the cache's next Check reads the changed campaign.
  const auto setPicture = [&](const Bytes& picture) {
    CampaignRecord edited = *GetCampaign(transaction, campaign);
    edited.Data = picture;
    UpdateCampaign(transaction, campaign, edited);
    transaction.Commit();
  };
  ContentFaultCache cache;
  EXPECT_EQ(cache.Check(transaction, campaign), ContentFault::UnreadablePicture);
  // Asked twice, the cache gives the same verdict.
  EXPECT_EQ(cache.Check(transaction, campaign), ContentFault::UnreadablePicture);

  // An 8 by 8 RGB32 image encoded at quality 90 gives a readable JPEG.
  const QByteArray jpeg = EncodeJpeg(QImage(8, 8, QImage::Format_RGB32), 90);
  setPicture(Bytes(jpeg.begin(), jpeg.end()));
  EXPECT_EQ(cache.Check(transaction, campaign), ContentFault::None);

  setPicture(notJpeg);
  EXPECT_EQ(cache.Check(transaction, campaign), ContentFault::UnreadablePicture);

  DeleteCampaign(transaction, campaign);
  transaction.Commit();
  // Once the campaign is deleted the old fault is no longer reported.
  EXPECT_EQ(cache.Check(transaction, campaign), ContentFault::None);
}

}  // namespace
}  // namespace olvenar::testing
