/*
 * Tests TStrings, which looks up each text by key in the current language's section of a language
 * file through IniFile. A key that is missing or empty is written back with its default text. Each
 * test starts from an absent or hand-written langs.dat in a temporary folder, calls Translate or a
 * named accessor, and checks both the returned text and the bytes on disk. The type, schedule and
 * yes/no helpers go through the same lookup. The file is reread between lookups, so edits made by
 * others are seen and kept.
 */
#include "messageStrings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FileFixture.h"
#include "iniFile.h"

namespace olvenar::testing {
namespace {

class MessageStringsTest : public ::testing::Test {
 protected:
  QString FilePath() const { return dir_.filePath(QStringLiteral("langs.dat")); }
  QTemporaryDir dir_;
};

TEST_F(MessageStringsTest, MissingKeyReturnsDefaultAndIsWrittenBack) {
  TStrings strings(FilePath());
  EXPECT_EQ(strings.Translate(QStringLiteral("fmMain_Caption"), QStringLiteral("Olvenar")),
            QStringLiteral("Olvenar"));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("[English]\nfmMain_Caption=Olvenar\n"));
  // Asked again, the key is found and the file stays as it is.
  EXPECT_EQ(strings.Translate(QStringLiteral("fmMain_Caption"), QStringLiteral("Other")),
            QStringLiteral("Olvenar"));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("[English]\nfmMain_Caption=Olvenar\n"));
}

TEST_F(MessageStringsTest, TranslatedValueWinsOverDefault) {
  // The found key's text wins over the default. The missing hint key is appended after the
  // existing key in the same section.
  WriteBytes(FilePath(), "[English]\nfmMain_acSenderStart=Go\n");
  TStrings strings(FilePath());
  EXPECT_EQ(strings.Translate(QStringLiteral("fmMain_acSenderStart"), QStringLiteral("S&tart")),
            QStringLiteral("Go"));
  EXPECT_EQ(strings.Translate(QStringLiteral("fmMain_acSenderStart_Hint"),
                              QStringLiteral("Start Sending")),
            QStringLiteral("Start Sending"));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("[English]\nfmMain_acSenderStart=Go\n"
                                              "fmMain_acSenderStart_Hint=Start Sending\n"));
}

// The empty value is replaced in place with the default, so the key keeps its position before
// STR_YES.
TEST_F(MessageStringsTest, EmptyValueCountsAsMissing) {
  WriteBytes(FilePath(), "[English]\nSTR_NO=\nSTR_YES=Yes\n");
  TStrings strings(FilePath());
  EXPECT_EQ(strings.STR_NO(), QStringLiteral("No"));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("[English]\nSTR_NO=No\nSTR_YES=Yes\n"));
}

// An empty key returns an empty text rather than the default and never creates the file.
TEST_F(MessageStringsTest, EmptyKeyReturnsEmptyTextAndWritesNothing) {
  TStrings strings(FilePath());
  EXPECT_EQ(strings.Translate(QString(), QStringLiteral("default")), QString());
  EXPECT_FALSE(QFile::exists(FilePath()));
}

// When the write fails, the accessors still return their defaults, so texts never depend on a
// writable file.
TEST_F(MessageStringsTest, UnwritableFileStillReturnsTexts) {
  WriteBytes(dir_.filePath(QStringLiteral("blocker")), "x");
  TStrings strings(dir_.filePath(QStringLiteral("blocker/langs.dat")));
  EXPECT_EQ(strings.STR_CLOSE_APP(),
            QStringLiteral("Are you sure you want to close the application?"));
  EXPECT_EQ(strings.TypeText(1), QStringLiteral("vCard"));
}

TEST_F(MessageStringsTest, LanguageChoosesTheSection) {
  // Languages lists the sections in file order.
  WriteBytes(FilePath(), "[English]\nSTR_YES=Yes\n\n[Deutsch]\nSTR_YES=Ja\n");
  TStrings strings(FilePath(), QStringLiteral("Deutsch"));
  EXPECT_EQ(strings.Languages(),
            (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
  EXPECT_EQ(strings.STR_YES(), QStringLiteral("Ja"));

  int changes = 0;
  // OnLanguageChanged fires only on a real change; setting the current language again does
  // nothing.
  strings.OnLanguageChanged = [&] { ++changes; };
  strings.SetLanguage(QStringLiteral("Deutsch"));
  EXPECT_EQ(changes, 0);
  strings.SetLanguage(QStringLiteral("Polski"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(strings.Language(), QStringLiteral("Polski"));
  // A new language gets its own section with the English default, ready for a translator.
  EXPECT_EQ(strings.STR_YES(), QStringLiteral("Yes"));
  EXPECT_EQ(IniFile(FilePath()).Value(QStringLiteral("Polski"), QStringLiteral("STR_YES")),
            QStringLiteral("Yes"));
}

// A pointer to a member accessor, so one table can drive every case through (strings.*accessor)().
struct DefaultTextCase {
  QString (TStrings::*accessor)();
  const char* key;
  const char* text;
};

// Keys and texts whose spelling is easy to "fix" by mistake; language files depend on them.
const DefaultTextCase kDefaultTexts[] = {
    {&TStrings::STR_UNABLE_DICOVER, "STR_UNABLE_DICOVER",
     "Unale to start searching for remote devices."},
    {&TStrings::STR_SCHED_UNKNWON, "STR_SCHED_UNKNWON", "Unknown"},
    {&TStrings::STR_SLEEPPING, "STR_SLEEPPING", "Busy"},
    {&TStrings::STR_STATUS_WHITE_LITS, "STR_STATUS_WHITE_LITS", "Not in White List"},
    {&TStrings::STR_UNABLE_ADD_CMPAIGN, "STR_UNABLE_ADD_CMPAIGN",
     "Unable to create a new campaign. Please check the campaign fields."},
    {&TStrings::STR_CAMPAING_NAME, "STR_CAMPAING_NAME", "Campaign Name"},
    {&TStrings::STR_PROCESSING_CAMPAIGN, "STR_PROCESSING_CAMPAIGN", "Sending Campaign %s"},
    {&TStrings::STR_UNSUPPORTED_CAMP_TYPE, "STR_UNSUPPORTED_CAMP_TYPE",
     "Unknown or Unsupported campaign type."},
    {&TStrings::STR_NEXT, "STR_NEXT", "&Next >>"},
    {&TStrings::STR_SEND_TIME, "STR_SEND_TIME", "Sent Date & Time"},
    {&TStrings::STR_SENDING, "STR_SENDING", "Sending file..."},
    {&TStrings::STR_CONFIG_DATABASE, "STR_CONFIG_DATABASE",
     "Unable to connect to the database. Do you want to configure the database connection "
     "settings?"},
};

TEST_F(MessageStringsTest, AccessorsReturnAndWriteTheirDefaultTexts) {
  TStrings strings(FilePath());
  // Each accessor must write its own key with exactly its default text, checked through a fresh
  // IniFile that rereads the file.
  for (const auto& [accessor, key, text] : kDefaultTexts) {
    SCOPED_TRACE(key);
    EXPECT_EQ((strings.*accessor)(), QString::fromUtf8(text));
    EXPECT_EQ(IniFile(FilePath()).Value(QStringLiteral("English"), QString::fromUtf8(key)),
              QString::fromUtf8(text));
  }
}

TEST(ShippedLanguageFile, HoldsEveryMessageWithItsDefaultText) {
  const IniFile shipped(QStringLiteral(OLVENAR_SHIPPED_LANGUAGE_FILE));
#define OLVENAR_EXPECT_SHIPPED(key, text)                                                         \
  EXPECT_EQ(shipped.Value(QStringLiteral("English"), QStringLiteral(#key)), QStringLiteral(text)) \
      << #key;
  // OLVENAR_MESSAGE_KEYS expands the macro once per message key and default text. Every key must
  // appear in the shipped file's English section with exactly that text.
  OLVENAR_MESSAGE_KEYS(OLVENAR_EXPECT_SHIPPED)
#undef OLVENAR_EXPECT_SHIPPED
}

TEST_F(MessageStringsTest, TypeAndScheduleTextsCoverEveryValue) {
  // Only STR_PROMO is translated, which shows that the type 2 text comes from that key.
  WriteBytes(FilePath(), "[English]\nSTR_PROMO=Promo!\n");
  TStrings strings(FilePath());
  const struct {
    int value;
    const char* type;
    const char* schedule;
  } cases[] = {
      {0, "File", "Continuous"}, {1, "vCard", "Date and time"}, {2, "Promo!", "Days of the week"},
      {3, "Unknown", "Unknown"}, {-1, "Unknown", "Unknown"},
  };
  // Values outside 0 to 2, such as 3 and -1, give "Unknown" for both the type and the schedule.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(strings.TypeText(c.value), QString::fromUtf8(c.type));
    EXPECT_EQ(strings.ScheduleText(c.value), QString::fromUtf8(c.schedule));
  }
}

TEST_F(MessageStringsTest, YesNoTextsFollowTheLanguage) {
  WriteBytes(FilePath(), "[Español]\nSTR_YES=Sí\n");
  TStrings strings(FilePath(), QStringLiteral("Español"));
  // The yes text follows the chosen section. No keeps its English default because the section has
  // no STR_NO.
  EXPECT_EQ(strings.YesNoText(true), QStringLiteral("Sí"));
  EXPECT_EQ(strings.YesNoText(false), QStringLiteral("No"));
  // IsYesText matches the current yes text exactly, case included, so "sí" and the English "Yes"
  // do not count.
  EXPECT_TRUE(strings.IsYesText(QStringLiteral("Sí")));
  EXPECT_FALSE(strings.IsYesText(QStringLiteral("sí")));
  EXPECT_FALSE(strings.IsYesText(QStringLiteral("Yes")));
  EXPECT_FALSE(strings.IsYesText(QStringLiteral("No")));
  EXPECT_FALSE(strings.IsYesText(QString()));
}

TEST_F(MessageStringsTest, TranslatorsEditsWhileTheProgramRunsAreReadAndKept) {
  WriteBytes(FilePath(), "[English]\nSTR_YES=Yes\n");
  TStrings strings(FilePath());
  EXPECT_EQ(strings.STR_NO(), QStringLiteral("No"));
  // An outside rewrite between lookups: the next lookups must see it rather than the content read
  // at construction.
  WriteBytes(FilePath(),
             "; Reviewed\n[English]\nSTR_YES=Yep\nSTR_NO=Nope\n\n[Deutsch]\nSTR_YES=Ja\n");

  EXPECT_EQ(strings.STR_YES(), QStringLiteral("Yep"));
  EXPECT_EQ(strings.STR_CLOSE_APP(),
            QStringLiteral("Are you sure you want to close the application?"));
  // The missing key is appended to the rewritten content, after the last English key and before
  // the blank line, so the comment and the other section survive.
  EXPECT_EQ(ReadBytes(FilePath()),
            QByteArray("; Reviewed\n[English]\nSTR_YES=Yep\nSTR_NO=Nope\n"
                       "STR_CLOSE_APP=Are you sure you want to close the application?\n\n"
                       "[Deutsch]\nSTR_YES=Ja\n"));
  EXPECT_EQ(strings.Languages(),
            (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch")}));
}

}  // namespace
}  // namespace olvenar::testing
