// Where the database passwords are kept: never in the settings file. The desktop keyring when its
// service answers, otherwise a credentials file that only the user can read (an unattended kiosk
// has no keyring daemon).
#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace olvenar {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // The secret stored under name; nullopt when there is none (or the store cannot be read).
  virtual std::optional<QString> Read(const QString& name) = 0;
  // Stores value under name, replacing an older one; false when it could not be stored.
  virtual bool Write(const QString& name, const QString& value) = 0;
  // A sentence for the operator saying where the passwords are kept.
  virtual QString Where() const = 0;
};

// The user's keyring through its secret service, under the service name "Olvenar". Each call
// waits for the keyring's answer in a local event loop.
class KeychainSecretStore : public SecretStore {
 public:
  std::optional<QString> Read(const QString& name) override;
  bool Write(const QString& name, const QString& value) override;
  QString Where() const override;

  // Whether a keyring service answers at all (a read of a missing entry is an answer).
  static bool ServiceAnswers();
};

// A file of "name=value" lines (both percent-encoded where needed), always mode 0600: it is
// written to a new file made with that mode and then renamed over the old one, so it is never
// readable by others, not even for a moment.
class CredentialsFileStore : public SecretStore {
 public:
  explicit CredentialsFileStore(QString path = DefaultPath());

  std::optional<QString> Read(const QString& name) override;
  bool Write(const QString& name, const QString& value) override;
  QString Where() const override;

  const QString& Path() const { return path_; }
  // "<XDG config home>/Olvenar/credentials".
  static QString DefaultPath();

 private:
  QString path_;
};

// The keyring when its service answers, the credentials file otherwise.
std::unique_ptr<SecretStore> OpenSecretStore();

}  // namespace olvenar
