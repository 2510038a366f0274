/*
 * Checks the on-disk journal of outcomes that could not be booked. Entries written by one instance
 * are read back in the same order by the next instance at the same path. Removing entries rewrites
 * the file, and removing the last one deletes it. An unparsable file is renamed to the path plus
 * ".unreadable", and its new name is reported once through TakeLoadError. Add and Remove return an
 * empty string on success and an error text otherwise; a failed write still keeps the entry in
 * memory.
 */
#include <gmock/gmock.h>

#include <QFile>
#include <QTemporaryDir>

#include "FileFixture.h"
#include "outcomeJournal.h"

namespace olvenar::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Two distinct entries, so the order checks can tell which one came back first.
const UnbookedOutcome kFirst{"/data/a.fdb", "(00:11:22:33:44:01)", 3, 0, "(AA:00:00:00:00:01)"};
const UnbookedOutcome kSecond{"shop/3051:/data/b.fdb", "(00:11:22:33:44:02)", 4, 2,
                              "(AA:00:00:00:00:02)"};

class OutcomeJournalTest : public ::testing::Test {
 protected:
  // The temporary folder and everything written below it are removed when each test's fixture is
  // destroyed.
  QTemporaryDir folder;
  // In a folder that does not exist yet, as in a fresh state home.
  const QString path = folder.filePath(QStringLiteral("state/Olvenar/unbooked-outcomes.json"));
};

TEST_F(OutcomeJournalTest, KeepsItsEntriesInOrderAcrossRuns) {
  {
    OutcomeJournal journal(path);
    EXPECT_THAT(journal.Entries(), IsEmpty());
    EXPECT_EQ(journal.Add(kFirst), QString());
    EXPECT_EQ(journal.Add(kSecond), QString());
  }
  OutcomeJournal next(path);
  EXPECT_THAT(next.Entries(), ElementsAre(kFirst, kSecond));
  EXPECT_EQ(next.TakeLoadError(), QString());

  // Remove takes an index, so after the first entry goes, kSecond moves to index 0 and the second
  // Remove(0) empties the journal.
  EXPECT_EQ(next.Remove(0), QString());
  // A fresh instance reads the file, which shows that the removal was written through and not only
  // applied in memory.
  EXPECT_THAT(OutcomeJournal(path).Entries(), ElementsAre(kSecond));
  EXPECT_EQ(next.Remove(0), QString());
  EXPECT_FALSE(QFile::exists(path)) << "an empty journal leaves no file";
}

TEST_F(OutcomeJournalTest, AnUnreadableFileIsMovedAsideAndNamed) {
  // A valid journal is written first, so the truncated bytes replace an existing file rather than
  // creating a new one.
  OutcomeJournal(path).Add(kFirst);
  WriteBytes(path, "{\"cut off");

  OutcomeJournal journal(path);
  EXPECT_THAT(journal.Entries(), IsEmpty());
  const QString error = journal.TakeLoadError();
  EXPECT_THAT(error.toStdString(), HasSubstr(path.toStdString() + ".unreadable"));
  // A second call returns an empty string because the first call consumed the message.
  EXPECT_EQ(journal.TakeLoadError(), QString()) << "told once";
  EXPECT_EQ(ReadBytes(path + QStringLiteral(".unreadable")), "{\"cut off");
}

TEST_F(OutcomeJournalTest, AFileThatCannotBeWrittenKeepsTheEntriesInMemory) {
  // A file where the folder should be.
  WriteBytes(folder.filePath(QStringLiteral("state")), "in the way");
  // The constructor succeeds even though "state" is a plain file; only the write in Add fails.
  OutcomeJournal journal(path);
  EXPECT_THAT(journal.Add(kFirst).toStdString(), HasSubstr("Cannot write " + path.toStdString()));
  EXPECT_THAT(journal.Entries(), ElementsAre(kFirst));
}

}  // namespace
}  // namespace olvenar::testing
