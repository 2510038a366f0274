// The database settings window: its fields, Restore default, and what OK and Cancel store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStringList>

#include "DatabaseFixture.h"
#include "FakeDesktop.h"
#include "appSettings.h"
#include "dbSettingsDialog.h"
#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar::testing {
namespace {

// Each test gets a temporary home and settings backed by fake secrets; boxes answer questions from
// answers and record what was asked and which errors were shown.
class DbSettingsDialogTest : public ::testing::Test {
 protected:
  // Both overloads list Server, Path, UserName and Password in the same order, so a dialog and a
  // stored login compare directly.
  static QStringList Fields(const TfmDbSettings& dialog) {
    return {dialog.edServer->text(), dialog.edPath->text(), dialog.edUserName->text(),
            dialog.edPassword->text()};
  }
  static QStringList Fields(const DatabaseLogin& login) {
    return {login.Server, login.Path, login.UserName, login.Password};
  }
  QString InFolder(const char* name) const {
    return QString::fromStdString((folder.Path() / name).string());
  }

  TempHome home;
  const TempFolder& folder = home.folder;
  FakeSecrets secrets;
  AppSettings settings{AppSettings::DefaultIniFile(), secrets};
  TStrings strings{InFolder("langs.dat")};
  FakeBoxes boxes;
};

TEST_F(DbSettingsDialogTest, ShowsItsTextsAndHidesThePassword) {
  TfmDbSettings dialog(settings, strings, boxes);
  EXPECT_EQ(dialog.objectName(), "fmDbSettings");
  EXPECT_EQ(dialog.windowTitle(), "Configure Database Settings");
  EXPECT_EQ(dialog.lbHeading->text(), "Enter the correct database settings");
  EXPECT_EQ(dialog.lbServerNote->text(), "(leave empty for local)");
  EXPECT_EQ(dialog.btOK->text(), "&OK");
  EXPECT_EQ(dialog.btCancel->text(), "&Cancel");
  EXPECT_EQ(dialog.btRestoreDefault->text(), "Restore default");
  EXPECT_EQ(dialog.edPassword->echoMode(), QLineEdit::Password);
  // The same text appears in the save error of the last test, after the INI file's name.
  EXPECT_EQ(dialog.lbPasswordStore->text(), "Passwords are kept in the test.");
  for (const char* name :
       {"edServer", "edPath", "edUserName", "edPassword", "btOK", "btCancel", "btRestoreDefault"})
    EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(DbSettingsDialogTest, StartsFromTheDefaultsAndTakesEachStoredValue) {
  // The default group's path is /default.fdb, yet the opened dialog shows DefaultDatabasePath;
  // Restore default below is what shows the stored default path.
  settings.WriteDefaultLogin({"", "/default.fdb", "SYSDBA", "installation"});
  {
    TfmDbSettings dialog(settings, strings, boxes);
    EXPECT_EQ(Fields(dialog),
              QStringList({"", AppSettings::DefaultDatabasePath(), "SYSDBA", "installation"}));
  }
  QSettings raw(AppSettings::DefaultIniFile(), QSettings::IniFormat);
  raw.setValue("SOFTWARE/Olvenar/Olvenar/Settings/Server", "srv");
  // Server srv and an empty UserName override the defaults; Path and Password have no stored value
  // and keep the defaults.
  raw.setValue("SOFTWARE/Olvenar/Olvenar/Settings/UserName", "");  // present, though empty
  // sync writes the planted values out before the next dialog reads them.
  raw.sync();
  TfmDbSettings dialog(settings, strings, boxes);
  EXPECT_EQ(Fields(dialog),
            QStringList({"srv", AppSettings::DefaultDatabasePath(), "", "installation"}));
}

TEST_F(DbSettingsDialogTest, RestoreDefaultLoadsTheDefaultsAndSavesNothing) {
  settings.WriteDefaultLogin({"", "/default.fdb", "SYSDBA", "installation"});
  settings.WriteLogin({"srv", "/mine.fdb", "ME", "mine"});
  TfmDbSettings dialog(settings, strings, boxes);
  EXPECT_EQ(Fields(dialog), QStringList({"srv", "/mine.fdb", "ME", "mine"}));
  // Restore default fills the fields from the default group only; ReadLogin still gives the stored
  // login, so nothing was saved.
  dialog.btRestoreDefault->click();
  EXPECT_EQ(Fields(dialog), QStringList({"", "/default.fdb", "SYSDBA", "installation"}));
  EXPECT_EQ(Fields(settings.ReadLogin()), QStringList({"srv", "/mine.fdb", "ME", "mine"}));

  // Cancel after a restore also stores nothing.
  dialog.btCancel->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Fields(settings.ReadLogin()), QStringList({"srv", "/mine.fdb", "ME", "mine"}));
}

TEST_F(DbSettingsDialogTest, OKStoresTheFieldsWithoutAskingForAServerOrAnExistingFile) {
  QFile existing(InFolder("existing.fdb"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  // One login with a server and a missing file, one local login with a file that exists: neither
  // may raise a question.
  const QStringList cases[] = {{"srv", "/not/here.fdb", "U", "p"},
                               {"", InFolder("existing.fdb"), "U", "p"}};
  for (const QStringList& fields : cases) {
    TfmDbSettings dialog(settings, strings, boxes);
    dialog.edServer->setText(fields[0]);
    dialog.edPath->setText(fields[1]);
    dialog.edUserName->setText(fields[2]);
    dialog.edPassword->setText(fields[3]);
    dialog.btOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Fields(settings.ReadLogin()), fields);
  }
  EXPECT_TRUE(boxes.asked.empty());
}

TEST_F(DbSettingsDialogTest, AFileThatCannotBeCreatedKeepsTheDialogOpenAndSavesNothing) {
  QFile blocker(InFolder("plain-file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  boxes.answers = {true};
  TfmDbSettings dialog(settings, strings, boxes);
  // The path lies under a plain file, so the database file cannot be created there.
  dialog.edPath->setText(InFolder("plain-file") + "/Olvenar.fdb");  // under a file, not a folder
  dialog.btOK->click();
  // One question (create: yes) and one error follow; the dialog stays unaccepted and no Settings
  // group is saved.
  EXPECT_EQ(boxes.asked.size(), 1u);
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(settings.HasSettingsKey());
}

TEST_F(DbSettingsDialogTest, AsksAndWarnsInTheUsersLanguage) {
  // Translations for the create question and the not-saved error; the error's two %s take the INI
  // file and the password store's description.
  WriteBytes(InFolder("langs.dat"),
             "[English]\nSTR_CREATE_DATABASE=Datei %s anlegen?\n"
             "STR_SETTINGS_NOT_SAVED=Nicht gespeichert: %s (%s)\n");
  // Refusing secret writes makes the save fail, which raises the second message.
  secrets.writable = false;
  // Even when creating the file is declined, OK still tries to save the settings, and that attempt
  // fails here.
  boxes.answers = {false};
  TfmDbSettings dialog(settings, strings, boxes);
  dialog.edPath->setText(InFolder("new.fdb"));
  dialog.btOK->click();
  EXPECT_EQ(boxes.Questions(), QStringList{"Datei " + InFolder("new.fdb") + " anlegen?"});
  EXPECT_EQ(boxes.errors, QStringList{"Nicht gespeichert: " + settings.IniFile() +
                                      " (Passwords are kept in the test.)"});
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace olvenar::testing
