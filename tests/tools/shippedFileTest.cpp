/*
 * Tests how ShippedFileBeside chooses between an installed copy below share/olvenar and the source
 * copy, using a fake install root for each test under the temporary directory.
 */
#include "shippedFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace olvenar {
namespace {

namespace fs = std::filesystem;

class ShippedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the root after the test keeps tests apart, and removing it first clears what a broken
    // earlier run left behind.
    root_ =
        fs::temp_directory_path() /
        ("shipped-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "usr" / "bin");
  }
  void TearDown() override { fs::remove_all(root_); }
  void Install(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "installed";
  }
  fs::path root_;
};

TEST_F(ShippedFileTest, InstalledFileBelowShareWins) {
  Install("usr/share/olvenar/olvenar.sql");
  EXPECT_EQ(ShippedFileBeside(root_ / "usr" / "bin", "olvenar.sql", "/source/olvenar.sql"),
            root_ / "usr" / "share" / "olvenar" / "olvenar.sql");
}

TEST_F(ShippedFileTest, BuildTreeTakesTheSourceCopy) {
  Install("usr/share/olvenar/langs.dat");
  Install("usr/share/olvenar/folder.sql/inside");
  for (const char* name : {"olvenar.sql", "folder.sql"}) {
    // olvenar.sql is absent and folder.sql is a directory, so neither counts as installed and the
    // source path is returned.
    EXPECT_EQ(ShippedFileBeside(root_ / "usr" / "bin", name, "/source/x"), "/source/x") << name;
  }
}

TEST(ShippedFile, RunningFromTheBuildFolderFindsTheSourceCopy) {
  EXPECT_EQ(ShippedFile("olvenar.sql", OLVENAR_SOURCE_SCHEMA_SCRIPT), OLVENAR_SOURCE_SCHEMA_SCRIPT);
}

}  // namespace
}  // namespace olvenar
