/*
 * Checks the inbox in which simulated phones store pushed objects: which object names it accepts,
 * how it numbers a name already taken, and that a file appears only when Commit follows a SetName
 * that was accepted. Content goes in through Append, and Commit returns the stored path or
 * nothing.
 */
#include <gmock/gmock.h>

#include "SimWireFixture.h"
#include "backends/sim/qmbSimInbox.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The limit is 255 bytes, so 256 is refused. Any slash or backslash, a ".." anywhere (even
// "a..jpg"), an embedded NUL, an empty name, "." and ".." are refused, while a leading dot and
// non-ASCII UTF-8 are accepted.
TEST(SimInbox, TakesOnlyPlainFileNames) {
  const struct {
    std::string name;
    bool safe;
  } cases[] = {
      {"a.jpg", true},
      {"Résumé 2024.pdf", true},
      {".profile", true},
      {std::string(255, 'x'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"../a.jpg", false},
      {"a/b.jpg", false},
      {"/etc/passwd", false},
      {"a\\b.jpg", false},
      {"..\\a.jpg", false},
      {"a..jpg", false},
      {std::string("a\0b", 3), false},
      {std::string(256, 'x'), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qmbSimIsSafeObjectName(c.name), c.safe) << c.name;
}

// Number 1 leaves the name as it is. Higher numbers go in as " (n)" before the last extension
// only, so "a.tar.gz" with 12 gives "a.tar (12).gz", and a name that starts with its only dot is
// treated as having no extension.
TEST(SimInbox, NumbersATakenNameBeforeItsExtension) {
  EXPECT_EQ(qmbSimNumberedName("photo.jpg", 1), "photo.jpg");
  EXPECT_EQ(qmbSimNumberedName("photo.jpg", 2), "photo (2).jpg");
  EXPECT_EQ(qmbSimNumberedName("README", 3), "README (3)");
  EXPECT_EQ(qmbSimNumberedName("a.tar.gz", 12), "a.tar (12).gz");
  EXPECT_EQ(qmbSimNumberedName(".profile", 2), ".profile (2)");
}

// Both objects are named "photo.jpg" and land in the same folder: the first keeps the name and the
// second becomes "photo (2).jpg". An empty Append is accepted and changes nothing.
TEST(SimInbox, StoresACompleteObjectAndNeverReplacesAFile) {
  TemporaryFolder folder;
  const auto inbox = folder.Path() / "inbox" / "phone";
  for (const Bytes& content : {HexBytes("01 02"), HexBytes("03")}) {
    TqmbSimIncoming incoming(inbox);
    ASSERT_TRUE(incoming.SetName("photo.jpg"));
    ASSERT_TRUE(incoming.Append(content));
    ASSERT_TRUE(incoming.Append({}));
    ASSERT_TRUE(incoming.Commit());
  }
  EXPECT_THAT(folder.Files("inbox/phone"), ElementsAre("photo (2).jpg", "photo.jpg"));
  EXPECT_EQ(ReadFileBytes(inbox / "photo.jpg"), HexBytes("01 02"));
  EXPECT_EQ(ReadFileBytes(inbox / "photo (2).jpg"), HexBytes("03"));
}

// Three ways to end with no file: destroyed without Commit, Commit with no name set, and a refused
// name, which also leaves HasName false.
TEST(SimInbox, AnObjectNotCompletedLeavesNothing) {
  TemporaryFolder folder;
  {
    TqmbSimIncoming cutOff(folder.Path());
    ASSERT_TRUE(cutOff.SetName("a.txt"));
    ASSERT_TRUE(cutOff.Append(HexBytes("41 42")));
  }
  {
    TqmbSimIncoming nameless(folder.Path());
    ASSERT_TRUE(nameless.Append(HexBytes("41")));
    EXPECT_FALSE(nameless.Commit());
  }
  {
    TqmbSimIncoming refused(folder.Path());
    EXPECT_FALSE(refused.SetName("../a.txt"));
    EXPECT_FALSE(refused.HasName());
    EXPECT_FALSE(refused.Commit());
  }
  EXPECT_THAT(folder.Files(), IsEmpty());
}

// Commit with no Append at all still stores a file of size zero and returns its full path.
TEST(SimInbox, AnEmptyObjectIsStoredAsAnEmptyFile) {
  TemporaryFolder folder;
  TqmbSimIncoming incoming(folder.Path());
  ASSERT_TRUE(incoming.SetName("empty.txt"));
  const auto stored = incoming.Commit();
  ASSERT_TRUE(stored);
  EXPECT_EQ(*stored, folder.Path() / "empty.txt");
  EXPECT_EQ(std::filesystem::file_size(*stored), 0u);
}

}  // namespace
}  // namespace olvenar::testing
