// Prepares the current user for the first launch: the installation defaults, the user's settings
// and the local database, each only when missing, so running it again changes nothing and
// nothing the operator set is overwritten.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <exception>

#include "appSettings.h"
#include "campaignDatabase.h"
#include "databaseLogin.h"
#include "programEntry.h"
#include "secretStore.h"

namespace {

// The installation's database password, which earlier releases had built into the program. A
// site with its own server password gives it in OLVENAR_DB_PASSWORD instead.
QString InstallationPassword() {
  return qEnvironmentVariableIsSet("OLVENAR_DB_PASSWORD")
             ? qEnvironmentVariable("OLVENAR_DB_PASSWORD")
             : QStringLiteral("tallowfen");
}

QTextStream& Out() {
  static QTextStream out(stdout);
  return out;
}

QTextStream& Err() {
  static QTextStream err(stderr);
  return err;
}

int Fail(const QString& message) {
  Err() << "olvenar-setup: " << message << Qt::endl;
  return 1;
}

bool Missing(const olvenar::StoredLogin& stored) {
  return !stored.Server && !stored.Path && !stored.UserName && !stored.Password;
}

int Run(int argc, char** argv) {
  bool didSomething = false;
  QCoreApplication application(argc, argv);
  if (application.arguments().size() > 1) {
    Out() << "Usage: olvenar-setup\n"
             "Writes the default database settings and creates the default local database for "
             "the current user, where they are missing. Changes nothing that already exists."
          << Qt::endl;
    return application.arguments().size() == 2 &&
                   (application.arguments()[1] == QLatin1String("--help") ||
                    application.arguments()[1] == QLatin1String("-h"))
               ? 0
               : 2;
  }

  const std::unique_ptr<olvenar::SecretStore> secrets = olvenar::OpenSecretStore();
  olvenar::AppSettings settings(olvenar::AppSettings::DefaultIniFile(), *secrets);
  const QString ini = QDir::toNativeSeparators(settings.IniFile());

  // The installation defaults, value by value, so a partly written group is completed.
  const olvenar::StoredLogin defaults = settings.ReadStoredDefaultLogin();
  if (!defaults.Server || !defaults.Path || !defaults.UserName || !defaults.Password) {
    const olvenar::DatabaseLogin login{
        defaults.Server.value_or(QString()),
        defaults.Path.value_or(olvenar::AppSettings::DefaultDatabasePath()),
        defaults.UserName.value_or(QString::fromLatin1(olvenar::db::kDefaultUserName)),
        defaults.Password.value_or(InstallationPassword())};
    if (!settings.WriteDefaultLogin(login))
      return Fail(QStringLiteral("cannot write the installation defaults to %1. %2")
                      .arg(ini, secrets->Where()));
    Out() << "Wrote the installation defaults to " << ini << Qt::endl;
    didSomething = true;
  }

  // The user's own settings start as the installation defaults.
  if (Missing(settings.ReadStoredLogin())) {
    if (!settings.WriteLogin(settings.ReadDefaultLogin()))
      return Fail(QStringLiteral("cannot write the database settings to %1. %2")
                      .arg(ini, secrets->Where()));
    Out() << "Wrote the database settings to " << ini << Qt::endl;
    didSomething = true;
  }
  if (!settings.HasBackend()) {
    settings.SetBackend({olvenar::BackendChoice::Kind::Auto, QString()});
    if (!settings.Sync())
      return Fail(QStringLiteral("cannot write the Bluetooth back-end setting to %1").arg(ini));
    Out() << "Set the Bluetooth back-end to auto in " << ini << Qt::endl;
    didSomething = true;
  }

  // The default local database, when the defaults name a local file that is not there yet.
  const olvenar::DatabaseLogin local = settings.ReadDefaultLogin();
  if (local.Server.isEmpty() && !local.Path.isEmpty() && !QFileInfo::exists(local.Path)) {
    const QString path = QDir::toNativeSeparators(local.Path);
    try {
      olvenar::CreateCampaignDatabase(olvenar::LoginToConnection(local));
    } catch (const std::exception& error) {
      return Fail(QStringLiteral("cannot create the database %1: %2")
                      .arg(path, QString::fromStdString(error.what())));
    }
    Out() << "Created the database " << path << Qt::endl;
    didSomething = true;
  }
  if (!didSomething) Out() << "Already set up: nothing to do." << Qt::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar-setup", argc, argv, [&] { return Run(argc, argv); });
}
