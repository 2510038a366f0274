// Connecting at start-up: the prompt while the connection fails, the settings window in between.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <deque>

#include "DatabaseFixture.h"
#include "FakeDesktop.h"
#include "appSettings.h"
#include "databaseLogin.h"
#include "dbSchemaUpgrade.h"
#include "dbSettingsDialog.h"
#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar::testing {
namespace {

// Each test gets a temporary home, settings backed by fake secrets, texts from a langs.dat that is
// never written, and boxes that record each question in asked and each error in errors, answering
// from answers in order.
class DatabaseLoginTest : public ::testing::Test {
 protected:
  // What the program does on Yes: the settings window, closed here with OK.
  std::function<bool()> ClickOKInTheDialog() {
    // The callable that ConnectAtStartUp runs after a yes: it records what the dialog offers,
    // clicks OK and reports whether the dialog was accepted.
    return [this] {
      ++dialogsShown;
      TfmDbSettings dialog(settings, strings, boxes);
      shownPath = dialog.edPath->text();
      shownUserName = dialog.edUserName->text();
      shownServer = dialog.edServer->text();
      dialog.btOK->click();
      return dialog.result() == QDialog::Accepted;
    };
  }

  TempHome home;
  const TempFolder& folder = home.folder;
  FakeSecrets secrets;
  // Built from secrets, so secrets is declared before it.
  AppSettings settings{AppSettings::DefaultIniFile(), secrets};
  TStrings strings{QString::fromStdString((folder.Path() / "langs.dat").string())};
  FakeBoxes boxes;
  int dialogsShown = 0;
  QString shownPath, shownUserName, shownServer;
};

TEST_F(DatabaseLoginTest, FirstLaunchPromptsOffersTheDefaultsAndConnectsToTheNewDatabase) {
  // Each question takes the next answer in order.
  boxes.answers = {true, true};  // configure: yes; create the missing file: yes
  const auto connection = ConnectAtStartUp(settings, strings, boxes, ClickOKInTheDialog());

  ASSERT_NE(connection, nullptr);
  ASSERT_EQ(boxes.asked.size(), 2u);
  EXPECT_EQ(boxes.asked[0].icon, QMessageBox::Warning);
  EXPECT_EQ(boxes.asked[0].text,
            "Unable to connect to the database. Do you want to configure the database connection "
            "settings?");
  const QString path = AppSettings::DefaultDatabasePath();
  EXPECT_EQ(boxes.asked[1].icon, QMessageBox::Question);
  EXPECT_EQ(boxes.asked[1].text,
            "The database file " + path + " does not exist. Do you want to create it now?");
  // With nothing stored, the dialog offers the default database path, user SYSDBA and no server.
  EXPECT_EQ(shownPath, path);
  EXPECT_EQ(shownUserName, "SYSDBA");
  EXPECT_TRUE(shownServer.isEmpty());
  EXPECT_EQ(dialogsShown, 1);
  // The file exists afterwards, so the second yes made ConnectAtStartUp create it.
  EXPECT_TRUE(QFileInfo::exists(path));
  // With no server, the connection's name is the path alone, as in the name test at the end.
  EXPECT_EQ(connection->Name(), path.toStdString());
  EXPECT_EQ(settings.ReadLogin().Path, path);
  EXPECT_TRUE(boxes.errors.isEmpty());
}

TEST_F(DatabaseLoginTest, AWorkingDatabaseConnectsWithoutAQuestionAndIsBroughtUpToDate) {
  // Runs once on a database made from the current schema and once on a version 1 schema; both must
  // end at kSchemaVersion with no question asked.
  for (const char* script : {OLVENAR_SCHEMA_SCRIPT, OLVENAR_VERSION1_TEST_SCHEMA}) {
    SCOPED_TRACE(script);
    const QString path = QString::fromStdString((folder.Path() / "ready.fdb").string());
    olvenar::db::CreateDatabase({"", path.toStdString(), "SYSDBA", ""}, script);
    settings.WriteLogin({"", path, "SYSDBA", "whatever"});
    {
      // The inner scope closes the transaction and connection before the file is dropped below.
      const auto connection = ConnectAtStartUp(settings, strings, boxes, ClickOKInTheDialog());
      ASSERT_NE(connection, nullptr);
      olvenar::db::Transaction transaction(*connection);
      EXPECT_EQ(olvenar::db::SchemaVersion(transaction), olvenar::db::kSchemaVersion);
    }
    EXPECT_TRUE(boxes.asked.empty());
    EXPECT_EQ(dialogsShown, 0);
    // Dropping the database removes it, so the next round can create it again at the same path.
    olvenar::db::Connection(LocalSettings(path.toStdString())).Drop();
  }
}

TEST_F(DatabaseLoginTest, ADatabaseThatCannotBeBroughtUpToDateSaysWhy) {
  const QString path = QString::fromStdString((folder.Path() / "other.fdb").string());
  // A core schema plus a PROCESSED table of another shape, so the upgrade script fails partway
  // through.
  olvenar::db::CreateDatabase({"", path.toStdString(), "SYSDBA", ""}, OLVENAR_CORE_TEST_SCHEMA);
  // A table of the campaign schema, made differently: the script's index on it cannot be made.
  {
    olvenar::db::Connection connection(LocalSettings(path.toStdString()));
    olvenar::db::Transaction transaction(connection);
    transaction.ExecuteImmediate("create table PROCESSED (PROCESSED_ID integer)");
    transaction.Commit();
  }
  settings.WriteLogin({"", path, "SYSDBA", "whatever"});
  const std::string message =
      MessageOf([&] { ConnectAtStartUp(settings, strings, boxes, ClickOKInTheDialog()); });
  // The failure must come out as a message that names the database and a script line, and no
  // question is asked.
  EXPECT_TRUE(
      message.starts_with("Cannot bring the database " + path.toStdString() + " up to date: line "))
      << message;
  EXPECT_TRUE(boxes.asked.empty());
  olvenar::db::Connection(LocalSettings(path.toStdString())).Drop();
}

TEST_F(DatabaseLoginTest, DecliningThePromptOrCancellingTheDialogGivesNoConnection) {
  // Answering no to the first question ends at once, without any dialog.
  boxes.answers = {false};
  EXPECT_EQ(ConnectAtStartUp(settings, strings, boxes, ClickOKInTheDialog()), nullptr);
  EXPECT_EQ(boxes.asked.size(), 1u);
  EXPECT_EQ(dialogsShown, 0);

  boxes.answers = {true};
  int cancelled = 0;
  // A dialog that returns false also gives no connection; the comma expression counts the call and
  // yields false.
  EXPECT_EQ(ConnectAtStartUp(settings, strings, boxes, [&] { return ++cancelled, false; }),
            nullptr);
  EXPECT_EQ(cancelled, 1);
  // No Settings group exists afterwards, so cancelling stored nothing.
  EXPECT_FALSE(settings.HasSettingsKey());
}

TEST_F(DatabaseLoginTest, NotCreatingTheFileSavesTheSettingsAndAsksAgain) {
  // After creation is declined, the dialog's settings stay saved and the first question comes
  // again; the third answer declines it.
  boxes.answers = {true, false, false};  // configure; do not create; do not configure again
  EXPECT_EQ(ConnectAtStartUp(settings, strings, boxes, ClickOKInTheDialog()), nullptr);
  EXPECT_EQ(boxes.asked.size(), 3u);
  EXPECT_EQ(settings.ReadLogin().Path, AppSettings::DefaultDatabasePath());
  EXPECT_FALSE(QFileInfo::exists(AppSettings::DefaultDatabasePath()));
}

TEST_F(DatabaseLoginTest, TheDatabaseNameJoinsServerAndPath) {
  const struct {
    DatabaseLogin login;
    std::string name;
  } cases[] = {{{"srv", "/p.fdb", "SYSDBA", "x"}, "srv:/p.fdb"},
               {{"", "/p.fdb", "SYSDBA", "x"}, "/p.fdb"}};
  for (const auto& testCase : cases) {
    const olvenar::db::ConnectionSettings connection = LoginToConnection(testCase.login);
    EXPECT_EQ(olvenar::db::DatabaseName(connection), testCase.name);
    EXPECT_EQ(connection.UserName, "SYSDBA");
    EXPECT_EQ(connection.Password, "x");
  }
}

}  // namespace
}  // namespace olvenar::testing
