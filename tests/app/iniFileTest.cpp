/*
 * Tests IniFile, which reads a section-and-key text file saved in several encodings and writes it
 * back as UTF-8 while keeping the file's own layout. Each test writes bytes into a temporary
 * folder, builds an IniFile on that path, and checks Value, Sections, or the exact bytes SetValue
 * left on disk. Section and key lookups ignore case. SetValue rewrites the file at once and
 * returns false when it cannot, yet the value stays readable in memory.
 */
#include "iniFile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FileFixture.h"

namespace olvenar::testing {
namespace {

class IniFileTest : public ::testing::Test {
 protected:
  // A QTemporaryDir per test, so every test starts with no language file.
  QString FilePath() const { return dir_.filePath(QStringLiteral("langs.dat")); }
  QTemporaryDir dir_;
};

struct EncodingCase {
  const char* name;
  QByteArray bytes;
};

// "[Deutsch]\nSTR_X=Grüße €\n" as each supported editor might have saved it.
const EncodingCase kEncodings[] = {
    {"utf8", QByteArray("[Deutsch]\nSTR_X=Gr\xC3\xBC\xC3\x9F"
                        "e \xE2\x82\xAC\n")},
    {"utf8_bom", QByteArray("\xEF\xBB\xBF[Deutsch]\r\nSTR_X=Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x82\xAC\r\n")},
    {"utf16le_bom", QByteArray("\xFF\xFE") +
                        QByteArray(reinterpret_cast<const char*>(u"[Deutsch]\nSTR_X=Grüße €\n"),
                                   sizeof(u"[Deutsch]\nSTR_X=Grüße €\n") - 2)},
    {"windows1252", QByteArray("[Deutsch]\r\nSTR_X=Gr\xFC\xDF"
                               "e \x80\r\n")},
};

// Swaps each byte pair, BOM included, turning the UTF-16LE case into big-endian; an odd trailing
// byte is left alone.
QByteArray SwapUtf16(QByteArray bytes) {
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
    std::swap(bytes[i], bytes[i + 1]);
  return bytes;
}

TEST_F(IniFileTest, ReadsEveryEncoding) {
  // The big-endian case is derived from kEncodings[2], so that entry must stay the UTF-16LE one.
  std::vector<EncodingCase> cases(std::begin(kEncodings), std::end(kEncodings));
  cases.push_back({"utf16be_bom", SwapUtf16(kEncodings[2].bytes)});
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    WriteBytes(FilePath(), bytes);
    const IniFile file(FilePath());
    EXPECT_EQ(file.Value(QStringLiteral("Deutsch"), QStringLiteral("STR_X")),
              QStringLiteral("Grüße €"));
    // A single name whatever the encoding, so a BOM must not end up in the first section name.
    EXPECT_EQ(file.Sections(), QStringList{QStringLiteral("Deutsch")});
  }
}

// The source is UTF-16BE, yet the result is UTF-8 with no BOM, keeping the LF line breaks it read.
TEST_F(IniFileTest, WritesUtf8WhateverItRead) {
  WriteBytes(FilePath(), SwapUtf16(kEncodings[2].bytes));
  IniFile file(FilePath());
  ASSERT_TRUE(
      file.SetValue(QStringLiteral("Deutsch"), QStringLiteral("STR_Y"), QStringLiteral("ä")));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("[Deutsch]\nSTR_X=Gr\xC3\xBC\xC3\x9F"
                                              "e \xE2\x82\xAC\nSTR_Y=\xC3\xA4\n"));
}

TEST_F(IniFileTest, KeepsOrderCommentsAndLineBreaksOnWrite) {
  WriteBytes(FilePath(),
             "; texts of the application\r\n"
             "[English]\r\n"
             "STR_B = Second\r\n"
             "; STR_A=commented out\r\n"
             "STR_A=First\r\n"
             "\r\n"
             "[Deutsch]\r\n"
             "STR_A=Erste\r\n");
  IniFile file(FilePath());
  // Lookup ignores case: "english" and "str_a" update STR_A in place, the key takes the spelling
  // passed in, and the header keeps its own. A new key goes after the section's last key, before
  // its blank line. A new section goes at the end after a blank line, with the file's CRLF breaks.
  // The commented-out line is neither matched nor removed.
  ASSERT_TRUE(
      file.SetValue(QStringLiteral("english"), QStringLiteral("str_a"), QStringLiteral("One")));
  ASSERT_TRUE(
      file.SetValue(QStringLiteral("English"), QStringLiteral("STR_C"), QStringLiteral("Third")));
  ASSERT_TRUE(
      file.SetValue(QStringLiteral("Deutsch"), QStringLiteral("STR_B"), QStringLiteral("Zweite")));
  ASSERT_TRUE(
      file.SetValue(QStringLiteral("Polski"), QStringLiteral("STR_A"), QStringLiteral("Pierwszy")));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("; texts of the application\r\n"
                                              "[English]\r\n"
                                              "STR_B = Second\r\n"
                                              "; STR_A=commented out\r\n"
                                              "str_a=One\r\n"
                                              "STR_C=Third\r\n"
                                              "\r\n"
                                              "[Deutsch]\r\n"
                                              "STR_A=Erste\r\n"
                                              "STR_B=Zweite\r\n"
                                              "\r\n"
                                              "[Polski]\r\n"
                                              "STR_A=Pierwszy\r\n"));
  // Reading back finds STR_B despite the spaces around '=' and returns its text without them.
  const IniFile reread(FilePath());
  EXPECT_EQ(reread.Value(QStringLiteral("ENGLISH"), QStringLiteral("STR_B")),
            QStringLiteral("Second"));
  EXPECT_EQ(reread.Sections(), (QStringList{QStringLiteral("English"), QStringLiteral("Deutsch"),
                                            QStringLiteral("Polski")}));
}

// Keys before the first section, commented lines and keys of other sections are not visible. Value
// returns an empty QString for them, the same as for a missing section.
TEST_F(IniFileTest, KeysOfOtherSectionsAndCommentsAreNotFound) {
  WriteBytes(FilePath(),
             "STR_A=before any section\n[English]\n;STR_B=comment\n[Deutsch]\nSTR_C=x\n");
  const IniFile file(FilePath());
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral("STR_A")), QString());
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral(";STR_B")), QString());
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral("STR_C")), QString());
  EXPECT_EQ(file.Value(QStringLiteral("Polski"), QStringLiteral("STR_C")), QString());
}

// A missing file reads as empty, and the first SetValue creates it with LF line breaks.
TEST_F(IniFileTest, MissingFileIsCreatedByTheFirstWrite) {
  IniFile file(FilePath());
  EXPECT_TRUE(file.Sections().isEmpty());
  ASSERT_TRUE(
      file.SetValue(QStringLiteral("English"), QStringLiteral("STR_A"), QStringLiteral("A")));
  EXPECT_EQ(ReadBytes(FilePath()), QByteArray("[English]\nSTR_A=A\n"));
}

TEST_F(IniFileTest, UnwritableFileKeepsTheValueInMemory) {
  // A regular file where a folder is expected cannot be written through, not even by root.
  WriteBytes(dir_.filePath(QStringLiteral("blocker")), "x");
  IniFile file(dir_.filePath(QStringLiteral("blocker/langs.dat")));
  EXPECT_FALSE(
      file.SetValue(QStringLiteral("English"), QStringLiteral("STR_A"), QStringLiteral("A")));
  // SetValue reported failure, yet Value already returns the new text, so callers keep working
  // after a failed write.
  EXPECT_EQ(file.Value(QStringLiteral("English"), QStringLiteral("STR_A")), QStringLiteral("A"));
}

}  // namespace
}  // namespace olvenar::testing
