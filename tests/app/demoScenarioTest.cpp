/*
 * Tests PrepareDemoScenario, which takes a data folder and the shipped scenario and returns the
 * path to run. That path is a copy under the data folder's demo subfolder, refreshed from the
 * shipped file on each call, or the shipped file itself when no copy can be made. A further test
 * checks that InstalledDemoScenario names a file that exists.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bluetoothBackend.h"
#include "FileFixture.h"

namespace olvenar::testing {
namespace {

class DemoScenarioTest : public ::testing::Test {
 protected:
  QString DataFolder() const { return dir_.filePath(QStringLiteral("data/Olvenar")); }
  QString Shipped() const { return dir_.filePath(QStringLiteral("share/demo.json")); }
  QString Copy() const { return DataFolder() + QStringLiteral("/demo/demo.json"); }
  QTemporaryDir dir_;
};

// The phones' inboxes lie beside the scenario; an installed one lies where users may not write.
TEST_F(DemoScenarioTest, RunsFromACurrentCopyInTheDataFolder) {
  QDir().mkpath(dir_.filePath(QStringLiteral("share")));
  WriteBytes(Shipped(), "{\"radios\": []}");
  EXPECT_EQ(PrepareDemoScenario(DataFolder(), Shipped()), Copy());
  EXPECT_EQ(ReadBytes(Copy()), QByteArray("{\"radios\": []}"));

  // Changing the shipped file and preparing again must overwrite the copy, so the copy follows the
  // shipped contents and is not made only once.
  WriteBytes(Shipped(), "{\"radios\": [], \"phones\": []}");
  EXPECT_EQ(PrepareDemoScenario(DataFolder(), Shipped()), Copy());
  EXPECT_EQ(ReadBytes(Copy()), QByteArray("{\"radios\": [], \"phones\": []}"));
}

TEST_F(DemoScenarioTest, WithoutACopyRunsTheShippedFile) {
  QDir().mkpath(dir_.filePath(QStringLiteral("share")));
  WriteBytes(Shipped(), "{}");
  // A plain file named data blocks creating the data folder, which forces the fallback to the
  // shipped path.
  WriteBytes(dir_.filePath(QStringLiteral("data")), "a file where the folder would go");
  EXPECT_EQ(PrepareDemoScenario(DataFolder(), Shipped()), Shipped());
}

TEST(InstalledDemoScenario, FoundFromTheBuildFolder) {
  EXPECT_TRUE(QFile::exists(InstalledDemoScenario()));
}

}  // namespace
}  // namespace olvenar::testing
