/*
 * Checks the OBEX folder-listing reader. qmbReadFolderListing turns the named children of a
 * folder-listing element into file system objects, and qmbReadListingTime parses their compact
 * timestamps. The cases show which elements become entries, how sizes, permission letters and
 * times are read, and what malformed input gives.
 */
#include <gtest/gtest.h>

#include "core/qmbExceptions.h"
#include "obex/qmbOBEXFileSystem.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using namespace std::chrono;

// Of five children, the parent-folder and the nameless file give no entry. "Folder" in any case is
// a folder with size 0 whatever it states. Other named elements become files, and an unparsable
// size gives 0.
TEST(OBEXFileSystem, ListingEntriesComeFromChildrenWithAName) {
  const auto objects = qmbReadFolderListing(
      "<?xml version=\"1.0\"?><folder-listing version=\"1.0\"><parent-folder/>"
      "<Folder name=\"Images\" size=\"99\" user-perm=\"rwd\" created=\"20240229T235959Z\"/>"
      "<file name=\"caf\xC3\xA9.jpg\" size=\"12345678901\" user-perm=\"R\" "
      "modified=\"20231105T081500\"/>"
      "<file size=\"1\"/><other name=\"x\" size=\"big\" user-perm=\"W\"/></folder-listing>");
  ASSERT_EQ(objects->Count(), 3);

  const TqmbFileSystemObject* folder = objects->Items(0);
  EXPECT_FALSE(folder->IsFile);
  EXPECT_EQ(folder->Name, "Images");
  EXPECT_EQ(folder->Size, 0) << "folders have no size";
  EXPECT_EQ(folder->Permissions,
            QMB_PERMISSION_READ | QMB_PERMISSION_WRITE | QMB_PERMISSION_DELETE);
  // A trailing Z is accepted here, as is its absence in the file's modified time.
  EXPECT_EQ(folder->Created, sys_days(2024y / February / 29) + 23h + 59min + 59s);
  EXPECT_EQ(folder->Modified, TqmbDateTime{});

  const TqmbFileSystemObject* file = objects->Items(1);
  EXPECT_TRUE(file->IsFile);
  EXPECT_EQ(file->Name, "caf\xC3\xA9.jpg");
  EXPECT_EQ(file->Size, 12345678901);
  EXPECT_EQ(file->Permissions, QMB_PERMISSION_READ);
  EXPECT_EQ(file->Modified, sys_days(2023y / November / 5) + 8h + 15min);

  const TqmbFileSystemObject* other = objects->Items(2);
  EXPECT_TRUE(other->IsFile);
  EXPECT_EQ(other->Size, 0);
  EXPECT_EQ(other->Permissions, QMB_PERMISSION_WRITE);
}

// A time must be 8 digits, a separator and 6 digits, forming a real date and time. Feb 30, hour
// 24, minute 60, year 0000 and a sign all give the epoch.
TEST(OBEXFileSystem, ListingTimesThatDoNotParseGiveTheEpoch) {
  for (const char* text :
       {"", "2023110", "20231105T0815", "2023-11-05T08:15:00", "20230230T000000", "20231105T240000",
        "20231105T086000", "00001105T081500", "2023110xT081500", "+0231105T081500"}) {
    EXPECT_EQ(qmbReadListingTime(text), TqmbDateTime{}) << text;
  }
  EXPECT_EQ(qmbReadListingTime("20231105X081500"), sys_days(2023y / November / 5) + 8h + 15min)
      << "the separator is not examined";
}

TEST(OBEXFileSystem, ADocumentWithoutListingGivesAnEmptyList) {
  // With no folder-listing element, or an empty one, the list is empty; a listing nested under
  // another root is still found.
  for (const char* xml : {"", "<folder-listing>", "<other><file name='a'/></other>"}) {
    EXPECT_EQ(qmbReadFolderListing(xml)->Count(), 0) << xml;
  }
  EXPECT_EQ(
      qmbReadFolderListing("<x><folder-listing><file name='a'/></folder-listing></x>")->Count(), 1);
}

TEST(OBEXFileSystem, AddingNilRaises) {
  TqmbFileSystemObjects objects;
  try {
    objects.Add(nullptr);
    FAIL() << "no exception";
  } catch (const qmbEInvalidArgument& error) {
    EXPECT_STREQ(error.what(), "FileSystemObject parameter is not valid.");
  }
  // Add returns the new item's index, 0 for the first, and Items(1) on that one-item list raises.
  EXPECT_EQ(objects.Add(std::make_unique<TqmbFileSystemObject>()), 0);
  EXPECT_THROW(objects.Items(1), qmbEIndexOutOfBounds);
}

}  // namespace
}  // namespace olvenar::testing
