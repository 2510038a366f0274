/*
 * Tests ListToCsv, which turns a QTreeWidget's header and top-level rows into CSV bytes, and the
 * file side built on it. WriteListToCsvFile writes those bytes to a path and reports a failure
 * through MessageBoxes, in the language that TStrings reads from a language file. ExportListToCsv
 * first asks for the path with a file dialog. A strict mock of the message boxes and a zero-delay
 * timer that answers the modal dialog let these tests run without a user.
 */
#include "csvExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "FileFixture.h"
#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar::testing {
namespace {

using ::testing::_;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ResultOf;

// Used as a StrictMock, so any box the test does not expect fails it; a successful write must
// therefore show no box at all.
class MockMessageBoxes : public MessageBoxes {
 public:
  MOCK_METHOD(bool, AskYesNo, (QWidget*, QMessageBox::Icon, const QString&), (override));
  MOCK_METHOD(void, ShowError, (QWidget*, const QString&), (override));
  MOCK_METHOD(void, ShowInformation, (QWidget*, const QString&), (override));
};

// The column count comes from the header labels, so a row shorter than that leaves its last cells
// empty.
void Fill(QTreeWidget& list, const QStringList& columns, const QList<QStringList>& rows) {
  list.setColumnCount(columns.size());
  list.setHeaderLabels(columns);
  for (const QStringList& row : rows)
    list.addTopLevelItem(new QTreeWidgetItem(row));
}

struct CsvCase {
  const char* name;
  QStringList columns;
  QList<QStringList> rows;
  QByteArray csv;
};

TEST(ListToCsvTest, WritesHeaderAndRows) {
  // Every cell is quoted, header included; quotes inside a cell are doubled, each line ends in
  // CRLF, a short row is padded with empty cells, and non-ASCII text is expected as its UTF-8
  // bytes.
  const CsvCase cases[] = {
      {"two columns one row", {"A", "B"}, {{"x", "y"}}, "\"A\",\"B\"\r\n\"x\",\"y\"\r\n"},
      {"no rows", {"Name", "Type", "Schedule"}, {}, "\"Name\",\"Type\",\"Schedule\"\r\n"},
      {"quotes doubled",
       {"Name"},
       {{"6\" screen"}, {"\"quoted\""}},
       "\"Name\"\r\n\"6\"\" screen\"\r\n\"\"\"quoted\"\"\"\r\n"},
      {"commas and empty cells",
       {"A", "B", "C"},
       {{"a,b", "", "c"}},
       "\"A\",\"B\",\"C\"\r\n\"a,b\",\"\",\"c\"\r\n"},
      {"missing trailing cells", {"A", "B"}, {{"only"}}, "\"A\",\"B\"\r\n\"only\",\"\"\r\n"},
      {"non-ASCII is UTF-8",
       {"Gerät"},
       {{"Анна"}},
       "\"Ger\xC3\xA4t\"\r\n\"\xD0\x90\xD0\xBD\xD0\xBD\xD0\xB0\"\r\n"},
  };
  for (const CsvCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTreeWidget list;
    Fill(list, c.columns, c.rows);
    EXPECT_EQ(ListToCsv(list), c.csv);
  }
}

TEST(ListToCsvTest, OnlyTopLevelRowsAreWritten) {
  QTreeWidget list;
  Fill(list, {"A"}, {{"parent"}});
  // A child row under the only top-level row must not appear in the output.
  list.topLevelItem(0)->addChild(new QTreeWidgetItem(QStringList{"child"}));
  EXPECT_EQ(ListToCsv(list), QByteArray("\"A\"\r\n\"parent\"\r\n"));
}

class CsvFileTest : public ::testing::Test {
 protected:
  CsvFileTest() { Fill(list_, {"A", "B"}, {{"x", "y"}}); }

  // Answers the file dialog that the next ExportListToCsv opens.
  void AnswerDialog(std::function<void(QFileDialog&)> answer) {
    // A zero-delay timer fires once events run, which happens inside the modal loop of the dialog
    // that ExportListToCsv opens, so AnswerDialog must be called before ExportListToCsv. A failed
    // ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      answer(*dialog);
    });
  }

  QTemporaryDir dir_;
  QTreeWidget list_;
  ::testing::StrictMock<MockMessageBoxes> boxes_;
  QTemporaryDir languageDir_;
  // strings_ reads langs.dat from languageDir_, which is declared just before it; with no such
  // file written, the English texts are used.
  TStrings strings_{languageDir_.filePath("langs.dat")};
};

TEST_F(CsvFileTest, ReplacesAnExistingFile) {
  const QString path = dir_.filePath("report.csv");
  // The old content is longer than the new, so a write that did not truncate the file would leave
  // a tail behind.
  WriteBytes(path, "old content that is longer than the new one\r\n");
  EXPECT_TRUE(WriteListToCsvFile(list_, path, nullptr, boxes_, strings_));
  EXPECT_EQ(ReadBytes(path), QByteArray("\"A\",\"B\"\r\n\"x\",\"y\"\r\n"));
}

TEST_F(CsvFileTest, FailedWriteNamesTheFileAndTheReason) {
  // The subfolder missing does not exist and is not created, so the write must fail.
  const QString path = dir_.filePath("missing/report.csv");
  EXPECT_CALL(boxes_, ShowError(_, ResultOf([](const QString& text) { return text.toStdString(); },
                                            AllOf(HasSubstr(path.toStdString()),
                                                  HasSubstr("Unable to write the file")))));
  EXPECT_FALSE(WriteListToCsvFile(list_, path, nullptr, boxes_, strings_));
  // A failed write leaves no file behind.
  EXPECT_FALSE(QFile::exists(path));
}

TEST_F(CsvFileTest, DialogAddsTheDefaultExtension) {
  QString title;
  QStringList filters;
  AnswerDialog([&](QFileDialog& dialog) {
    title = dialog.windowTitle();
    filters = dialog.nameFilters();
    // The chosen name has no extension, and the export must add .csv to it.
    dialog.selectFile(dir_.filePath("report"));
    static_cast<QDialog&>(dialog).accept();
  });
  ExportListToCsv(&list_, nullptr, boxes_, strings_);
  EXPECT_EQ(title, QStringLiteral("Export to CSV"));
  EXPECT_EQ(filters,
            (QStringList{QStringLiteral("CSV Files (*.csv)"), QStringLiteral("All Files (*.*)")}));
  EXPECT_EQ(ReadBytes(dir_.filePath("report.csv")), QByteArray("\"A\",\"B\"\r\n\"x\",\"y\"\r\n"));
}

TEST_F(CsvFileTest, CancelledDialogWritesNothing) {
  AnswerDialog([&](QFileDialog& dialog) {
    dialog.selectFile(dir_.filePath("report"));
    // The dialog is rejected before any path is taken; the folder must stay empty, whatever name a
    // write would have used.
    dialog.reject();
  });
  ExportListToCsv(&list_, nullptr, boxes_, strings_);
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

TEST_F(CsvFileTest, FailedWriteSaysSoInTheUsersLanguage) {
  // The two %s are filled with the path and then the reason; only the path and the translated
  // words are matched below.
  WriteBytes(languageDir_.filePath("langs.dat"),
             "[English]\nSTR_FILE_NOT_WRITTEN=%s nicht geschrieben: %s\n");
  const QString path = dir_.filePath("missing/report.csv");
  EXPECT_CALL(boxes_,
              ShowError(_, ResultOf([](const QString& text) { return text.toStdString(); },
                                    HasSubstr(path.toStdString() + " nicht geschrieben: "))));
  EXPECT_FALSE(WriteListToCsvFile(list_, path, nullptr, boxes_, strings_));
}

}  // namespace
}  // namespace olvenar::testing
