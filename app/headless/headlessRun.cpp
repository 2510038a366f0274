#include "headlessRun.h"

#include <QCoreApplication>
#include <QTimer>
#include <exception>

#include "backends/qmbBackendChoice.h"
#include "bluetoothBackend.h"
#include "campaignDatabase.h"
#include "contentFolders.h"
#include "core/qmbErrors.h"
#include "dataFolder.h"
#include "dbTransaction.h"
#include "headlessView.h"
#include "languageFile.h"
#include "messageStrings.h"
#include "senderController.h"
#include "serviceNotifier.h"
#include "stack/qmbAPI.h"
#include "stopSignals.h"

namespace olvenar {

namespace {

// The status the run ends with when work outside the senders' own events failed.
constexpr int kFailed = 1;

}  // namespace

int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err) {
  const std::optional<std::string> scenario =
      options.Demo ? PrepareDemoScenario(OlvenarDataFolder(), InstalledDemoScenario()).toStdString()
                   : options.Scenario;
  const qmb::TqmbInstalledBackend backend =
      qmb::qmbInstallBackend(qmb::qmbCommandLineBackend(scenario));
  bool created = false;
  const std::unique_ptr<db::Connection> connection =
      OpenCampaignDatabase(options.Database, &created);
  if (created) out << "Created the campaign database " << options.Database.Path << std::endl;
  db::Transaction transaction(*connection);

  if (!CreateRadioWorkFolders()) {
    err << "Cannot create the work folders below " << OlvenarDataFolder().toStdString()
        << ": check that the folder is writable." << std::endl;
    return kFailed;
  }
  TStrings strings(PrepareLanguageFile(OlvenarDataFolder(), InstalledLanguageFile()));
  HeadlessView view(out, err);

  qmb::TqmbAPI api;
  if (const std::int32_t result = api.Load()) {
    err << "Cannot load the Bluetooth stack layer: " << qmb::qmbErrorText(result) << std::endl;
    return kFailed;
  }
  SenderController controller(transaction, strings, view);

  int status = 0;
  // Errors out of the operator's actions reach the report, as the window's error report shows
  // them, and the run goes on where it can.
  const auto reporting = [&view](auto&& action) { return ReportingErrors(view, action); };
  // A dongle plugged in while sending gets a sender, one pulled out loses its own.
  api.OnChanged = [&](qmb::TObject*) { reporting([&] { controller.RadioListChanged(); }); };

  if (!reporting([&] { controller.acSenderStart(); }) || !controller.SendingOn()) {
    reporting([&] { controller.acSenderStop(); });
    api.OnChanged = nullptr;
    return kFailed;
  }

  const ServiceNotifier service;
  // Everything the senders do runs on this loop: while it turns, the runner is alive.
  QTimer alive;
  QObject::connect(&alive, &QTimer::timeout, [&service] { service.Alive(); });
  bool stopping = false;
  const auto stop = [&] {
    if (std::exchange(stopping, true)) return;
    alive.stop();
    service.Stopping();
    const bool stopped = reporting([&] {
      controller.acSenderStop();
      // Out of reach, the database has nothing of this run to commit: the journal keeps it.
      if (controller.DatabaseUp()) transaction.Commit();
    });
    if (!stopped) status = kFailed;
    QCoreApplication::exit(status);
  };
  StopSignals stopSignals(stop);
  QTimer duration;
  duration.setSingleShot(true);
  QObject::connect(&duration, &QTimer::timeout, stop);
  if (options.DurationSeconds) duration.start(std::chrono::seconds(*options.DurationSeconds));
  if (const auto interval = service.AliveInterval()) alive.start(*interval);
  service.Ready();

  QCoreApplication::exec();
  api.OnChanged = nullptr;
  return status;
}

}  // namespace olvenar
