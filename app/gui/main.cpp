// olvenar: the operator's window. The splash shows while the campaign database is connected,
// then the main window runs until the operator closes it.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <iostream>
#include <string_view>

#include "appIcon.h"
#include "appSettings.h"
#include "bluetoothBackend.h"
#include "campaignDialogs.h"
#include "core/qmbExceptions.h"
#include "dataFolder.h"
#include "databaseLogin.h"
#include "dbSettingsDialog.h"
#include "dbTransaction.h"
#include "languageFile.h"
#include "mainWindow.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "programEntry.h"
#include "qt/qmbQtEventLoop.h"
#include "secretStore.h"
#include "splashWindow.h"
#include "stopSignals.h"

namespace {

// How long the splash stays up before the settings are read, in milliseconds.
constexpr int kSplashMs = 1000;

constexpr std::string_view kUsage =
    "usage: olvenar [--help | --version]\n"
    "Opens the operator's window: the campaigns, the radios and the phones they serve.\n"
    "Settings are read from ~/.config/Olvenar/Olvenar.ini; Qt's own options, such as\n"
    "-platform, are taken too.\n";

// Only a single argument asks for help. For example, "olvenar -h extra" gives argc 3 and returns
// false, so its arguments go to QApplication.
bool AsksForHelp(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string_view argument = argv[1];
  return argument == "--help" || argument == "-h";
}

// Runs a nested event loop rather than sleeping, so the splash keeps painting and events keep
// being handled while the time passes.
void Wait(int milliseconds) {
  QEventLoop wait;
  QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
  wait.exec();
}

int Run(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    std::cout << kUsage;
    return 0;
  }
  // The database engine catches SIGINT and SIGTERM for itself; the program ends on them as on
  // Exit, only without asking.
  olvenar::StopSignals::BlockInThisProcess();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Olvenar"));
  QApplication::setApplicationDisplayName(QStringLiteral("Olvenar"));
  QApplication::setDesktopFileName(QStringLiteral("org.olvenar.Olvenar"));
  QApplication::setWindowIcon(olvenar::OlvenarIcon());
  // Closing is the main window's decision: hiding it to the tray or closing a box is not.
  QApplication::setQuitOnLastWindowClosed(false);
  // Makes this loop the current qmb loop for the scope. The main window's auto-run timer runs on
  // it, and scope is destroyed after fmMain because it was declared first.
  qmb::QtEventLoop loop;
  qmb::ScopedEventLoop scope(loop);

  olvenar::TfmSplash splash;
  splash.show();
  // Forces an immediate paint, so the splash is visible before the blocking steps that follow.
  splash.repaint();
  Wait(kSplashMs);

  // settings holds a reference to the secret store, so secrets is declared first and outlives it.
  const std::unique_ptr<olvenar::SecretStore> secrets = olvenar::OpenSecretStore();
  olvenar::AppSettings settings(olvenar::AppSettings::DefaultIniFile(), *secrets);
  olvenar::TStrings strings(
      olvenar::PrepareLanguageFile(olvenar::OlvenarDataFolder(), olvenar::InstalledLanguageFile()),
      settings.Language().value_or(QString::fromUtf16(olvenar::kDefaultLanguage)));
  olvenar::QtMessageBoxes boxes;
  // Used twice: at start-up over the splash, and later by the main window's Database command with
  // the main window as parent.
  const auto editDatabaseSettings = [&](QWidget* parent) {
    olvenar::TfmDbSettings dialog(settings, strings, boxes, parent);
    return dialog.exec() == QDialog::Accepted;
  };
  const std::unique_ptr<olvenar::db::Connection> connection = olvenar::ConnectAtStartUp(
      settings, strings, boxes, [&] { return editDatabaseSettings(&splash); });
  // The operator declined to configure the connection, which is a normal end with exit code 0.
  if (!connection) return 0;
  // One transaction spans the run and is committed by TfmMain's destructor. Declared after
  // connection, it is destroyed before it.
  olvenar::db::Transaction transaction(*connection);

  qmb::TqmbInstalledBackend backend;
  // A backend that cannot be installed ends the run with exit code 1, after the error has been
  // shown over the splash.
  try {
    backend = olvenar::InstallBackend(settings.Backend());
  } catch (const qmb::qmbException& error) {
    boxes.ShowError(&splash, QString::fromStdString(error.what()));
    return 1;
  }
  olvenar::CampaignDialogs dialogs({*connection, strings, boxes});
  const olvenar::TfmMain::Services services{transaction,
                                            strings,
                                            boxes,
                                            dialogs,
                                            editDatabaseSettings,
                                            [](QWidget* parent) {
                                              olvenar::TfmSplash about(parent);
                                              about.ShowAsAbout();
                                            },
                                            backend.Simulated(),
                                            settings.StartSender()};
  olvenar::TfmMain fmMain(services);
  // On SIGINT or SIGTERM, sending stops and the loop ends, as with Exit, but without the close
  // question. fmMain is then destroyed and commits.
  const olvenar::StopSignals stopSignals([&fmMain] {
    fmMain.Controller().acSenderStop();
    QApplication::exit(0);
  });
  // The splash hides only once the main window is fully built, so something is always on screen.
  splash.hide();
  fmMain.show();
  // Because the quit-on-last-window setting is off, exec returns only through an explicit exit,
  // either from closeEvent or from the stop signals.
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar", argc, argv, [&] { return Run(argc, argv); });
}
