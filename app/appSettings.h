// The user's settings: an INI file in the user's config folder that keeps the key paths and value
// names the program has always used, with the passwords kept apart in a SecretStore.
#pragma once

#include <QSettings>
#include <QString>
#include <optional>

#include "secretStore.h"

namespace olvenar {

struct DatabaseLogin {
  QString Server;  // empty: the local file through the embedded engine
  QString Path;
  QString UserName;
  QString Password;
};

// The same values where a missing one stays apart from an empty one.
struct StoredLogin {
  std::optional<QString> Server, Path, UserName, Password;
};

// Which Bluetooth back-end serves the radios: Auto takes the machine's adapters when there are
// any and the bundled demo scenario otherwise; Sim runs Scenario.
struct BackendChoice {
  enum class Kind { Auto, Bluez, Sim } Kind = Kind::Auto;
  QString Scenario;
};
// The member hides the enum's own name where a type is wanted: BackendKind names it there.
using BackendKind = decltype(BackendChoice::Kind);

class AppSettings {
 public:
  AppSettings(const QString& iniFile, SecretStore& secrets);

  // "<XDG config home>/Olvenar/Olvenar.ini".
  static QString DefaultIniFile();
  // "<XDG data home>/Olvenar/Olvenar.fdb".
  static QString DefaultDatabasePath();

  static inline const QString kSettingsGroup = QStringLiteral("SOFTWARE/Olvenar/Olvenar/Settings");
  static inline const QString kDefaultGroup =
      QStringLiteral("SOFTWARE/Olvenar/Olvenar/Settings/Default");
  static inline const QString kPasswordSecret = QStringLiteral("Settings/Password");
  static inline const QString kDefaultPasswordSecret = QStringLiteral("Default/Password");

  // Whether the Settings key holds any value of its own (its Default subkey does not count).
  bool HasSettingsKey() const;

  StoredLogin ReadStoredLogin() const;
  StoredLogin ReadStoredDefaultLogin() const;
  // The present values, the missing ones empty.
  DatabaseLogin ReadLogin() const;
  DatabaseLogin ReadDefaultLogin() const;

  // Writes Server, Path and UserName to the file and the password to the secret store only.
  // False when either could not be stored.
  bool WriteLogin(const DatabaseLogin& login);
  // The installation defaults; only the set-up writes them.
  bool WriteDefaultLogin(const DatabaseLogin& login);

  // Non-zero means yes; missing means no.
  bool StartSender() const;
  void SetStartSender(bool start);  // written as 1 or 0

  std::optional<QString> Language() const;
  void SetLanguage(const QString& language);

  // "Backend" is auto, bluez or sim; missing or unknown means auto. "Scenario" is the sim's file.
  BackendChoice Backend() const;
  bool HasBackend() const;
  void SetBackend(const BackendChoice& choice);

  // Writes pending changes to the file; false when it could not be written.
  bool Sync();

  const QString& IniFile() const { return iniFile_; }
  SecretStore& Secrets() const { return secrets_; }

 private:
  StoredLogin ReadStored(const QString& group, const QString& passwordSecret) const;
  bool WriteGroup(const QString& group, const QString& passwordSecret, const DatabaseLogin& login);
  QVariant Value(const QString& name) const;
  void SetValue(const QString& name, const QVariant& value);

  QString iniFile_;
  SecretStore& secrets_;
  mutable QSettings settings_;
};

}  // namespace olvenar
