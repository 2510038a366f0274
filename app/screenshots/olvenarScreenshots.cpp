// olvenar-screenshots DATABASE SCENARIO OUTDIR: pictures of the splash window, the About box, the
// main window on a campaign database and a simulated air, idle and while it sends, and of the
// campaign editors and the wizard's pages, without a display.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTreeWidget>
#include <iostream>

#include "backends/sim/qmbSimAir.h"
#include "dbConnection.h"
#include "dbTransaction.h"
#include "fileCamp.h"
#include "mainWindow.h"
#include "mainWindowDialogs.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "programEntry.h"
#include "promoCamp.h"
#include "qt/qmbQtEventLoop.h"
#include "splashWindow.h"
#include "textCamp.h"
#include "wizard.h"

namespace {

// How long the demo phones get to reach the five finished rows that Run waits for before the
// sending picture.
constexpr qint64 kSendingLimitMs = 90'000;

// Runs the loop until done holds or the time is up.
bool RunUntil(const std::function<bool()>& done, qint64 limitMs) {
  QElapsedTimer timer;
  timer.start();
  // Events are handled in slices of at most 50 ms, so the limit is overrun by little more than one
  // slice.
  while (!done() && timer.elapsed() < limitMs)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  // Checking again means a condition met just as the time ran out still counts.
  return done();
}

bool Save(QWidget& window, const QString& path) {
  // The window is rendered offscreen. The result is both printed and returned, so Run can fold
  // every picture into its exit code.
  const bool saved = window.grab().save(path);
  std::cout << (saved ? "wrote " : "cannot write ") << path.toStdString() << std::endl;
  return saved;
}

// The phones of the process list whose push has an outcome.
int Finished(olvenar::TfmMain& window, olvenar::TStrings& strings) {
  // Only these three statuses count as finished; a row that is still sending or waiting does not.
  const QStringList outcomes{strings.STR_STATUS_OK(), strings.STR_STATUS_REJECTED(),
                             strings.STR_STATUS_IGNORED()};
  int finished = 0;
  for (const olvenar::ProcessRow& row : window.Controller().ProcessRows())
    finished += outcomes.contains(row.Status) ? 1 : 0;
  return finished;
}

bool SaveCampaignWindows(const olvenar::CampaignWindowServices& services,
                         const QString& outFolder) {
  olvenar::TfmFileCamp file(services);
  // Each Save is called before the && with the earlier result, so a failed picture never skips the
  // ones after it.
  bool saved = Save(file, outFolder + QStringLiteral("/editor-file.png"));
  olvenar::TfmTextCamp card(services);
  saved = Save(card, outFolder + QStringLiteral("/editor-vcard.png")) && saved;
  olvenar::TfmPromoCamp promotion(services);
  promotion.edMessage->setText(QStringLiteral("Half price on every second coffee"));
  saved = Save(promotion, outFolder + QStringLiteral("/editor-promotion.png")) && saved;
  olvenar::TfmWizard wizard(services);
  wizard.ContentTypes[olvenar::ctPromotion]->setChecked(true);
  // Both ends are included. Each file is named by the page's index.
  for (int page = olvenar::TfmWizard::pgWelcome; page <= olvenar::TfmWizard::pgFinish; ++page) {
    wizard.pcWizard->setCurrentIndex(page);
    saved = Save(wizard, outFolder + QStringLiteral("/wizard-page-%1.png").arg(page)) && saved;
  }
  return saved;
}

int Run(int argc, char** argv) {
  // The exit code is 2 for wrong arguments, 1 when any picture could not be written, and 0
  // otherwise.
  if (argc != 4) {
    std::cerr << "usage: olvenar-screenshots DATABASE SCENARIO OUTDIR\n";
    return 2;
  }
  // Without a display the offscreen platform is used, but a platform already set in the
  // environment is kept.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString outFolder = QString::fromLocal8Bit(argv[3]);
  // A folder that cannot be made shows up as failed pictures, since each Save reports its own
  // result.
  QDir().mkpath(outFolder);
  qmb::QtEventLoop loop;
  qmb::ScopedEventLoop scope(loop);

  olvenar::TfmSplash splash;
  bool saved = Save(splash, outFolder + QStringLiteral("/splash.png"));
  // The same window is shot again after it has been turned into the About box.
  splash.PrepareAsAbout();
  saved = Save(splash, outFolder + QStringLiteral("/about.png")) && saved;

  // The scenario file given as the second argument drives the simulated air, which is installed
  // before the database and the main window are made.
  qmb::TqmbSimAir air{std::filesystem::path(argv[2])};
  air.Install();
  olvenar::db::Connection connection(
      olvenar::db::CommandLineLogin(argv[1], olvenar::db::kDefaultUserName));
  olvenar::db::Transaction transaction(connection);
  olvenar::TStrings strings(outFolder + QStringLiteral("/langs.dat"));
  olvenar::QtMessageBoxes boxes;
  olvenar::UnavailableDialogs dialogs(strings, boxes);
  olvenar::TfmMain window(olvenar::TfmMain::Services{transaction, strings, boxes, dialogs, nullptr,
                                                     nullptr, true, false});
  window.show();
  // The condition never holds, so this just lets the window lay out and paint for 300 ms before
  // the idle picture.
  RunUntil([] { return false; }, 300);
  saved = Save(window, outFolder + QStringLiteral("/main-idle.png")) && saved;

  auto* campaigns = window.findChild<QTreeWidget*>(QStringLiteral("lvCampaigns"));
  // A selected campaign shows the selection's colours in the picture.
  if (const int count = campaigns->topLevelItemCount(); count > 0)
    campaigns->setCurrentItem(campaigns->topLevelItem(count - 1));
  window.findChild<QAction*>(QStringLiteral("acSenderStart"))->trigger();
  // Running out of time only warns; the picture is saved either way.
  if (!RunUntil([&] { return Finished(window, strings) >= 5; }, kSendingLimitMs))
    std::cerr << "the demo phones did not finish in time; the picture shows where it stands\n";
  saved = Save(window, outFolder + QStringLiteral("/main-sending.png")) && saved;
  // The senders are stopped before the editors and the wizard are shot.
  window.Controller().acSenderStop();
  saved = SaveCampaignWindows({connection, strings, boxes}, outFolder) && saved;
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar-screenshots", argc, argv, [&] { return Run(argc, argv); });
}
