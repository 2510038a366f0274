/*
 * Tests PrepareLanguageFile, which returns the path of langs.dat inside a data folder. It copies
 * the installed file there only when the user has no copy yet. The tests also cover how the data
 * folder and the installed file are found.
 */
#include "languageFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FileFixture.h"
#include "dataFolder.h"
#include "messageStrings.h"

namespace olvenar::testing {
namespace {

class LanguageFileTest : public ::testing::Test {
 protected:
  // Nested and absent at the start, so the first call has to create it before copying.
  QString DataFolder() const { return dir_.filePath(QStringLiteral("share/Olvenar")); }
  QString Seed() const { return dir_.filePath(QStringLiteral("installed.dat")); }
  QTemporaryDir dir_;
};

TEST_F(LanguageFileTest, FirstRunCopiesTheInstalledFile) {
  WriteBytes(Seed(), "[English]\nSTR_YES=Yes\n");
  const QString path = PrepareLanguageFile(DataFolder(), Seed());
  EXPECT_EQ(path, DataFolder() + QStringLiteral("/langs.dat"));
  EXPECT_EQ(ReadBytes(path), QByteArray("[English]\nSTR_YES=Yes\n"));
}

TEST_F(LanguageFileTest, ExistingUserFileIsKept) {
  WriteBytes(Seed(), "[English]\nSTR_YES=Yes\n");
  const QString path = PrepareLanguageFile(DataFolder(), Seed());
  WriteBytes(path, "[English]\nSTR_YES=Yep\n");
  // A second call returns the same path and leaves the user's edits in place instead of copying
  // the installed file again.
  EXPECT_EQ(PrepareLanguageFile(DataFolder(), Seed()), path);
  EXPECT_EQ(ReadBytes(path), QByteArray("[English]\nSTR_YES=Yep\n"));
}

TEST_F(LanguageFileTest, MissingInstalledFileLeavesTheFileToTheFirstWrite) {
  const QString path = PrepareLanguageFile(DataFolder(), Seed());
  EXPECT_FALSE(QFile::exists(path));
  // With nothing copied, TStrings creates the file on its first missing key and writes the English
  // default there.
  TStrings strings(path);
  EXPECT_EQ(strings.STR_NO(), QStringLiteral("No"));
  EXPECT_EQ(ReadBytes(path), QByteArray("[English]\nSTR_NO=No\n"));
}

TEST_F(LanguageFileTest, DataFolderFollowsXdgDataHome) {
  const ScopedVariable dataHome("XDG_DATA_HOME", dir_.path().toUtf8());
  // The data folder is the Olvenar subfolder of XDG_DATA_HOME, which the headless run relies on
  // when it inspects data/Olvenar.
  EXPECT_EQ(OlvenarDataFolder(), dir_.path() + QStringLiteral("/Olvenar"));
}

TEST(InstalledLanguageFile, FoundFromTheBuildFolder) {
  // Passes only where the build placed the installed language file.
  EXPECT_TRUE(QFile::exists(InstalledLanguageFile()));
}

}  // namespace
}  // namespace olvenar::testing
