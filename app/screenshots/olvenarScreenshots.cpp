// olvenar-screenshots DATABASE SCENARIO OUTDIR: pictures of the main window on a campaign database
// and a simulated air, idle and while it sends, without a display.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <iostream>

#include "backends/sim/qmbSimAir.h"
#include "dbConnection.h"
#include "dbTransaction.h"
#include "mainWindow.h"
#include "mainWindowDialogs.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "programEntry.h"
#include "qt/qmbQtEventLoop.h"

namespace {

constexpr qint64 kSendingLimitMs = 90'000;

// Runs the loop until done holds or the time is up.
bool RunUntil(const std::function<bool()>& done, qint64 limitMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < limitMs)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  return done();
}

bool Save(QWidget& window, const QString& path) {
  const bool saved = window.grab().save(path);
  std::cout << (saved ? "wrote " : "cannot write ") << path.toStdString() << std::endl;
  return saved;
}

// The phones of the process list whose push has an outcome.
int Finished(olvenar::TfmMain& window, olvenar::TStrings& strings) {
  const QStringList outcomes{strings.STR_STATUS_OK(), strings.STR_STATUS_REJECTED(),
                             strings.STR_STATUS_IGNORED()};
  int finished = 0;
  for (const olvenar::ProcessRow& row : window.Controller().ProcessRows())
    finished += outcomes.contains(row.Status) ? 1 : 0;
  return finished;
}

int Run(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: olvenar-screenshots DATABASE SCENARIO OUTDIR\n";
    return 2;
  }
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const QString outFolder = QString::fromLocal8Bit(argv[3]);
  QDir().mkpath(outFolder);
  qmb::QtEventLoop loop;
  qmb::ScopedEventLoop scope(loop);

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
  RunUntil([] { return false; }, 300);
  bool saved = Save(window, outFolder + QStringLiteral("/main-idle.png"));

  auto* campaigns = window.findChild<QTreeWidget*>(QStringLiteral("lvCampaigns"));
  // A selected campaign shows the selection's colours in the picture.
  if (const int count = campaigns->topLevelItemCount(); count > 0)
    campaigns->setCurrentItem(campaigns->topLevelItem(count - 1));
  window.findChild<QAction*>(QStringLiteral("acSenderStart"))->trigger();
  if (!RunUntil([&] { return Finished(window, strings) >= 5; }, kSendingLimitMs))
    std::cerr << "the demo phones did not finish in time; the picture shows where it stands\n";
  saved = Save(window, outFolder + QStringLiteral("/main-sending.png")) && saved;
  window.Controller().acSenderStop();
  return saved ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar-screenshots", argc, argv, [&] { return Run(argc, argv); });
}
