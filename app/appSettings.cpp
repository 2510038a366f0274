/*
 * Reads and writes the user's and the installation's database logins, plus a few run options, in
 * one INI file through QSettings; passwords go to the SecretStore under their own secret names.
 * Every key is the group, a slash and the value name, so the Settings group and its Default
 * subgroup hold the same names side by side. HasSettingsKey and the login readers sync before
 * reading, so values another process wrote meanwhile are seen. Every writer syncs after setting,
 * so each change reaches the file at once. The Stored readers keep missing apart from empty; the
 * plain readers turn both into empty strings.
 */
#include "appSettings.h"

#include <QStandardPaths>

#include "dataFolder.h"

namespace olvenar {

namespace {

const QString kServer = QStringLiteral("Server");
const QString kPath = QStringLiteral("Path");
const QString kUserName = QStringLiteral("UserName");
const QString kPassword = QStringLiteral("Password");
const QString kStartSender = QStringLiteral("StartSender");
const QString kLanguage = QStringLiteral("Language");
const QString kBackend = QStringLiteral("Backend");
const QString kScenario = QStringLiteral("Scenario");

// Joins group and name with a slash, e.g. Settings group plus "Path" gives ".../Settings/Path";
// QSettings treats the slashes as nested groups.
QString Key(const QString& group, const QString& name) {
  return group + QLatin1Char('/') + name;
}

}  // namespace

AppSettings::AppSettings(const QString& iniFile, SecretStore& secrets)
    : iniFile_(iniFile), secrets_(secrets), settings_(iniFile, QSettings::IniFormat) {}

QString AppSettings::DefaultIniFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Olvenar/Olvenar.ini");
}

QString AppSettings::DefaultDatabasePath() {
  return OlvenarDataFolder() + QStringLiteral("/Olvenar.fdb");
}

bool AppSettings::HasSettingsKey() const {
  settings_.sync();  // another process (the set-up) may have written the file meanwhile
  settings_.beginGroup(kSettingsGroup);
  const bool any = !settings_.childKeys().isEmpty();
  settings_.endGroup();
  return any;
}

// Each file value is nullopt only when its key is absent, so a key written with an empty string
// still reads back as a present empty string.
StoredLogin AppSettings::ReadStored(const QString& group, const QString& passwordSecret) const {
  const auto read = [&](const QString& name) -> std::optional<QString> {
    const QString key = Key(group, name);
    if (!settings_.contains(key)) return std::nullopt;
    return settings_.value(key).toString();
  };
  // The lambda runs only inside the StoredLogin initialiser below, so this sync happens before any
  // key is looked up.
  settings_.sync();
  return StoredLogin{read(kServer), read(kPath), read(kUserName), secrets_.Read(passwordSecret)};
}

StoredLogin AppSettings::ReadStoredLogin() const {
  return ReadStored(kSettingsGroup, kPasswordSecret);
}

StoredLogin AppSettings::ReadStoredDefaultLogin() const {
  return ReadStored(kDefaultGroup, kDefaultPasswordSecret);
}

// Loses the difference between a missing and an empty value: both become an empty QString.
DatabaseLogin AppSettings::ReadLogin() const {
  const StoredLogin stored = ReadStoredLogin();
  return {stored.Server.value_or(QString()), stored.Path.value_or(QString()),
          stored.UserName.value_or(QString()), stored.Password.value_or(QString())};
}

DatabaseLogin AppSettings::ReadDefaultLogin() const {
  const StoredLogin stored = ReadStoredDefaultLogin();
  return {stored.Server.value_or(QString()), stored.Path.value_or(QString()),
          stored.UserName.value_or(QString()), stored.Password.value_or(QString())};
}

// Both login groups share this path, so the file and the secret store always get the same three
// names and one secret per group.
bool AppSettings::WriteGroup(const QString& group, const QString& passwordSecret,
                             const DatabaseLogin& login) {
  // The secret first: a file that names a login whose password was lost would be worse.
  const bool secretStored = secrets_.Write(passwordSecret, login.Password);
  settings_.setValue(Key(group, kUserName), login.UserName);
  settings_.setValue(Key(group, kPath), login.Path);
  settings_.setValue(Key(group, kServer), login.Server);
  settings_.remove(Key(group, kPassword));  // a password never stays in the file
  // Sync runs even when the secret failed, so the three names still reach the file; the result is
  // true only when both stores succeeded.
  return Sync() && secretStored;
}

bool AppSettings::WriteLogin(const DatabaseLogin& login) {
  return WriteGroup(kSettingsGroup, kPasswordSecret, login);
}

bool AppSettings::WriteDefaultLogin(const DatabaseLogin& login) {
  return WriteGroup(kDefaultGroup, kDefaultPasswordSecret, login);
}

QVariant AppSettings::Value(const QString& name) const {
  return settings_.value(Key(kSettingsGroup, name));
}

// Syncs at once, so an option set by the window is on disk before another process reads the file.
void AppSettings::SetValue(const QString& name, const QVariant& value) {
  settings_.setValue(Key(kSettingsGroup, name), value);
  settings_.sync();
}

bool AppSettings::StartSender() const {
  // " 1 " trims to "1" and gives true; "yes" or a missing key gives toInt 0 and so false.
  return Value(kStartSender).toString().trimmed().toInt() != 0;
}

void AppSettings::SetStartSender(bool start) {
  SetValue(kStartSender, start ? 1 : 0);
}

std::optional<QString> AppSettings::Language() const {
  // Tells a missing key from an empty one, which Value alone cannot, since both read as an empty
  // string.
  if (!settings_.contains(Key(kSettingsGroup, kLanguage))) return std::nullopt;
  return Value(kLanguage).toString();
}

void AppSettings::SetLanguage(const QString& language) {
  SetValue(kLanguage, language);
}

BackendChoice AppSettings::Backend() const {
  // Case and spaces are ignored: " BlueZ" reads as bluez; "auto" or any other text leaves the
  // default Auto.
  const QString kind = Value(kBackend).toString().trimmed().toLower();
  BackendChoice choice;
  if (kind == QLatin1String("bluez"))
    choice.Kind = BackendChoice::Kind::Bluez;
  else if (kind == QLatin1String("sim"))
    choice.Kind = BackendChoice::Kind::Sim;
  choice.Scenario = Value(kScenario).toString();
  return choice;
}

bool AppSettings::HasBackend() const {
  return settings_.contains(Key(kSettingsGroup, kBackend));
}

// Writes the lower-case words that Backend reads back, so a choice survives a save and a load
// unchanged.
void AppSettings::SetBackend(const BackendChoice& choice) {
  switch (choice.Kind) {
    case BackendChoice::Kind::Auto:
      settings_.setValue(Key(kSettingsGroup, kBackend), QStringLiteral("auto"));
      break;
    case BackendChoice::Kind::Bluez:
      settings_.setValue(Key(kSettingsGroup, kBackend), QStringLiteral("bluez"));
      break;
    case BackendChoice::Kind::Sim:
      settings_.setValue(Key(kSettingsGroup, kBackend), QStringLiteral("sim"));
      break;
  }
  // An empty Scenario removes the key instead of storing an empty string.
  if (choice.Scenario.isEmpty())
    settings_.remove(Key(kSettingsGroup, kScenario));
  else
    settings_.setValue(Key(kSettingsGroup, kScenario), choice.Scenario);
  settings_.sync();
}

// The result reflects QSettings' status after the sync, so a file that could not be written gives
// false.
bool AppSettings::Sync() {
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}

}  // namespace olvenar
