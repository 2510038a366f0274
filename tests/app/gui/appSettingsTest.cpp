// The settings file keeps the old key paths and value names; passwords stay out of it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QStringList>

#include "DatabaseFixture.h"
#include "FakeDesktop.h"
#include "appSettings.h"
#include "secretStore.h"

namespace olvenar::testing {
namespace {

// Every test gets its own config and data folders, so the user's own are never touched.
class AppSettingsTest : public ::testing::Test {
 protected:
  // Reads the whole INI file as UTF-8 text so tests can search it for strings that must never
  // appear there; a missing file reads as empty.
  QString FileText() const {
    QFile file(AppSettings::DefaultIniFile());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The file as any other reader of it sees it.
  QVariant Raw(const QString& key) const {
    // Builds a fresh QSettings on the file at each call, apart from the AppSettings object under
    // test.
    return QSettings(AppSettings::DefaultIniFile(), QSettings::IniFormat).value(key);
  }
  // Plants values as another writer of the file would, to test how AppSettings reads values it did
  // not write; the QSettings destructor writes the change out.
  void SetRaw(const QString& key, const QVariant& value) const {
    QSettings raw(AppSettings::DefaultIniFile(), QSettings::IniFormat);
    raw.setValue(key, value);
  }

  // folder refers into home, so home is declared first and exists before folder binds to it.
  TempHome home;
  const TempFolder& folder = home.folder;
  // secrets receives the passwords AppSettings stores; tests read its values map and clear
  // writable to make storing fail.
  FakeSecrets secrets;
};

// Key prefixes of the user's login group and the default login group in the INI file; Raw and
// SetRaw take them plus a value name.
const QString kSettings = QStringLiteral("SOFTWARE/Olvenar/Olvenar/Settings/");
const QString kDefault = QStringLiteral("SOFTWARE/Olvenar/Olvenar/Settings/Default/");

// The expected paths are built from the temporary folder, so all three defaults must follow the
// folders TempHome sets up and never point at a fixed location.
TEST_F(AppSettingsTest, FilesLiveInTheUsersXdgFolders) {
  EXPECT_EQ(AppSettings::DefaultIniFile(),
            QString::fromStdString((folder.Path() / "config/Olvenar/Olvenar.ini").string()));
  EXPECT_EQ(AppSettings::DefaultDatabasePath(),
            QString::fromStdString((folder.Path() / "data/Olvenar/Olvenar.fdb").string()));
  EXPECT_EQ(CredentialsFileStore::DefaultPath(),
            QString::fromStdString((folder.Path() / "config/Olvenar/credentials").string()));
}

TEST_F(AppSettingsTest, WritesTheKeyPathsAndValueNamesAndKeepsPasswordsOut) {
  {
    // settings is destroyed before the raw reads below, so they see the file as that object leaves
    // it.
    AppSettings settings(AppSettings::DefaultIniFile(), secrets);
    ASSERT_TRUE(settings.WriteDefaultLogin({"", "/d/Olvenar.fdb", "SYSDBA", "default-secret"}));
    ASSERT_TRUE(settings.WriteLogin({"srv", "/data/o.fdb", "MARKETING", "user-secret"}));
    settings.SetStartSender(true);
    settings.SetLanguage(QStringLiteral("Deutsch"));
    settings.SetBackend({BackendChoice::Kind::Sim, QStringLiteral("/s/demo.json")});
  }
  EXPECT_EQ(Raw(kSettings + "Server"), "srv");
  EXPECT_EQ(Raw(kSettings + "Path"), "/data/o.fdb");
  EXPECT_EQ(Raw(kSettings + "UserName"), "MARKETING");
  // StartSender is compared as text because it is stored as the integer 1, not as a boolean word.
  EXPECT_EQ(Raw(kSettings + "StartSender").toString(), "1");
  EXPECT_EQ(Raw(kSettings + "Language"), "Deutsch");
  EXPECT_EQ(Raw(kSettings + "Backend"), "sim");
  EXPECT_EQ(Raw(kSettings + "Scenario"), "/s/demo.json");
  // The default group keeps an empty server as a key that is present with an empty value.
  EXPECT_EQ(Raw(kDefault + "Server"), "");
  EXPECT_EQ(Raw(kDefault + "Path"), "/d/Olvenar.fdb");
  EXPECT_EQ(Raw(kDefault + "UserName"), "SYSDBA");

  // The whole file text is searched, so a password under any key or group fails the check, and so
  // does a key named Password.
  const QString text = FileText();
  EXPECT_FALSE(text.contains("secret")) << text.toStdString();
  EXPECT_FALSE(text.contains("Password")) << text.toStdString();
  // Each group's password goes to the secret store under the group name followed by /Password.
  EXPECT_EQ(secrets.values.value("Settings/Password"), "user-secret");
  EXPECT_EQ(secrets.values.value("Default/Password"), "default-secret");
}

TEST_F(AppSettingsTest, ReadsEachGroupWithItsOwnPassword) {
  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  settings.WriteDefaultLogin({"", "/d.fdb", "SYSDBA", "d"});
  settings.WriteLogin({"s", "/u.fdb", "U", "u"});
  // Each read joins its own group's file values with that group's own stored password, so the two
  // logins never swap passwords.
  const DatabaseLogin login = settings.ReadLogin();
  const DatabaseLogin defaults = settings.ReadDefaultLogin();
  EXPECT_EQ(QStringList({login.Server, login.Path, login.UserName, login.Password}),
            QStringList({"s", "/u.fdb", "U", "u"}));
  EXPECT_EQ(QStringList({defaults.Server, defaults.Path, defaults.UserName, defaults.Password}),
            QStringList({"", "/d.fdb", "SYSDBA", "d"}));
}

TEST_F(AppSettingsTest, MissingValuesReadEmptyAndOnlyTheSettingsOwnValuesMakeItsKey) {
  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  // On a new file the Settings group does not exist, and every read gives empty or false values
  // instead of failing.
  EXPECT_FALSE(settings.HasSettingsKey());
  const DatabaseLogin none = settings.ReadLogin();
  EXPECT_TRUE(none.Server.isEmpty() && none.Path.isEmpty() && none.UserName.isEmpty() &&
              none.Password.isEmpty());
  EXPECT_FALSE(settings.StartSender());
  EXPECT_FALSE(settings.Language().has_value());

  settings.WriteDefaultLogin({"", "/d.fdb", "SYSDBA", "d"});
  // Writing only the default login leaves HasSettingsKey false, because it looks at the Settings
  // group alone.
  EXPECT_FALSE(settings.HasSettingsKey());

  // One key planted with an empty value is enough to make the group count as present.
  SetRaw(kSettings + "UserName", "");
  EXPECT_TRUE(settings.HasSettingsKey());
  // ReadStoredLogin keeps each field as an optional, so a key that is present but empty differs
  // from an absent one; ReadLogin turns both into empty strings.
  const StoredLogin stored = settings.ReadStoredLogin();
  ASSERT_TRUE(stored.UserName.has_value());  // present though empty
  EXPECT_TRUE(stored.UserName->isEmpty());
  EXPECT_FALSE(stored.Path.has_value());
  EXPECT_FALSE(stored.Server.has_value());
  EXPECT_FALSE(stored.Password.has_value());
}

TEST_F(AppSettingsTest, APasswordLeftInTheFileIsNeitherReadNorKept) {
  SetRaw(kSettings + "Password", "old-clear-text");
  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  // The leftover clear-text value is ignored; the password comes from the secret store only.
  EXPECT_TRUE(settings.ReadLogin().Password.isEmpty());
  settings.WriteLogin({"", "/u.fdb", "U", "new"});
  EXPECT_FALSE(FileText().contains("old-clear-text"));
  // Writing a login removes the leftover Password key from the file rather than leaving it in
  // place.
  EXPECT_FALSE(Raw(kSettings + "Password").isValid());
}

TEST_F(AppSettingsTest, APasswordThatCannotBeStoredIsReported) {
  // With writes refused, WriteLogin must return false and must not put the password into the file
  // instead.
  secrets.writable = false;
  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  EXPECT_FALSE(settings.WriteLogin({"", "/u.fdb", "U", "pw"}));
  EXPECT_FALSE(FileText().contains("pw"));
}

TEST_F(AppSettingsTest, StartSenderIsAnIntegerWhereNonZeroMeansYes) {
  const struct {
    QVariant raw;
    bool expected;
  } cases[] = {{QVariant(), false}, {"0", false}, {"1", true},
               {"5", true},         {"-1", true}, {"yes", false}};
  for (const auto& testCase : cases) {
    SetRaw(kSettings + "StartSender", testCase.raw);
    // A new AppSettings for each case, so each one reads the value just planted.
    AppSettings settings(AppSettings::DefaultIniFile(), secrets);
    EXPECT_EQ(settings.StartSender(), testCase.expected) << testCase.raw.toString().toStdString();
  }
  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  settings.SetStartSender(false);
  // Writes are checked on the raw text: false is stored as 0 and true as 1.
  EXPECT_TRUE(FileText().contains("StartSender=0"));
  settings.SetStartSender(true);
  EXPECT_TRUE(FileText().contains("StartSender=1"));
}

TEST_F(AppSettingsTest, BackendNamesTheKindAndMissingOrUnknownMeansAuto) {
  using Kind = BackendKind;
  const struct {
    QVariant raw;
    Kind expected;
  } cases[] = {{QVariant(), Kind::Auto}, {"auto", Kind::Auto}, {"bluez", Kind::Bluez},
               {"sim", Kind::Sim},       {" Sim ", Kind::Sim}, {"widcomm", Kind::Auto},
               {"", Kind::Auto}};
  for (const auto& testCase : cases) {
    SetRaw(kSettings + "Backend", testCase.raw);
    AppSettings settings(AppSettings::DefaultIniFile(), secrets);
    EXPECT_EQ(settings.Backend().Kind, testCase.expected) << testCase.raw.toString().toStdString();
  }

  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  settings.SetBackend({Kind::Sim, QStringLiteral("/x/scenario.json")});
  EXPECT_EQ(settings.Backend().Kind, Kind::Sim);
  EXPECT_EQ(settings.Backend().Scenario, "/x/scenario.json");
  // A kind with an empty scenario removes the Scenario key instead of writing it empty.
  settings.SetBackend({Kind::Bluez, QString()});
  EXPECT_EQ(Raw(kSettings + "Backend"), "bluez");
  EXPECT_FALSE(Raw(kSettings + "Scenario").isValid());
}

TEST_F(AppSettingsTest, LanguageIsKeptAsWritten) {
  AppSettings settings(AppSettings::DefaultIniFile(), secrets);
  settings.SetLanguage(QStringLiteral("Български"));
  // A second AppSettings rereads the file, so the non-ASCII name must survive the round trip on
  // disk unchanged.
  AppSettings reread(AppSettings::DefaultIniFile(), secrets);
  EXPECT_EQ(reread.Language(), std::optional<QString>("Български"));
}

// Returns the permission bits of path; the mask 07777 drops the file-type bits. A failed stat
// fails the test, and the zero-filled info then gives 0.
mode_t ModeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
  return info.st_mode & 07777;
}

TEST_F(AppSettingsTest, TheCredentialsFileIsReadableByTheUserAlone) {
  // With umask 0 the file's mode comes only from what the store sets, and the old mask is restored
  // after the second write.
  const mode_t oldMask = ::umask(0);  // the file's mode must not depend on a careful umask
  CredentialsFileStore store;
  // A key that was never written reads as no value rather than as an empty string.
  EXPECT_FALSE(store.Read("Settings/Password").has_value());
  ASSERT_TRUE(store.Write("Settings/Password", "first"));
  EXPECT_EQ(ModeOf(store.Path()), 0600u);

  ::chmod(QFile::encodeName(store.Path()).constData(), 0644);
  // The mode was loosened to 0644 just above, so the store must set 0600 again on each write, not
  // only when it creates the file.
  ASSERT_TRUE(store.Write("Default/Password", "second"));
  EXPECT_EQ(ModeOf(store.Path()), 0600u);
  ::umask(oldMask);

  EXPECT_EQ(store.Read("Settings/Password"), std::optional<QString>("first"));
  EXPECT_EQ(store.Read("Default/Password"), std::optional<QString>("second"));
  // Where() describes where passwords are kept, and that text includes the file's path.
  EXPECT_TRUE(store.Where().contains(store.Path()));
}

TEST_F(AppSettingsTest, TheCredentialsFileKeepsAnyTextIntact) {
  // Values that would break a plain key=value line format: empty, an equals sign, a line break,
  // percent and hash signs, a trailing space, non-ASCII text, and a literal percent escape.
  const QString awkward[] = {"", "a=b", "line\nbreak", "100% #sure ", "пароль", " =%0A"};
  CredentialsFileStore store;
  for (const QString& value : awkward) {
    ASSERT_TRUE(store.Write("Settings/Password", value));
    // A key that itself contains '=' is rewritten each round, so keys must be escaped as well, and
    // writing one key must leave the other intact.
    ASSERT_TRUE(store.Write("other=name", "x"));
    // A fresh store reads the value, which proves it came back from the file itself.
    EXPECT_EQ(CredentialsFileStore().Read("Settings/Password"), std::optional<QString>(value))
        << value.toStdString();
  }
  EXPECT_EQ(store.Read("other=name"), std::optional<QString>("x"));
}

TEST_F(AppSettingsTest, PasswordsGoToTheCredentialsFileThroughTheSettings) {
  CredentialsFileStore store;
  // Here the real credentials file serves as AppSettings' secret store, so the round trip covers
  // the file store end to end.
  AppSettings settings(AppSettings::DefaultIniFile(), store);
  ASSERT_TRUE(settings.WriteLogin({"", "/u.fdb", "U", "kiosk-secret"}));
  EXPECT_FALSE(FileText().contains("kiosk-secret"));
  AppSettings reread(AppSettings::DefaultIniFile(), store);
  EXPECT_EQ(reread.ReadLogin().Password, "kiosk-secret");
}

}  // namespace
}  // namespace olvenar::testing
