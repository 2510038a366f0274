// olvenar-send: pushes files to one phone through the first radio, without the database, and
// ends with a line "result 0" or "result CODE TEXT".
#include <QCoreApplication>
#include <iostream>
#include <memory>

#include "backends/qmbBackendChoice.h"
#include "core/qmbErrors.h"
#include "programEntry.h"
#include "qt/qmbQtEventLoop.h"
#include "sendJob.h"
#include "sendOptions.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace {

int finish(std::int32_t result) {
  // std::endl flushes, so the result line is written out even when standard output is a pipe.
  std::cout << olvenar::ResultLine(result) << std::endl;
  // Every nonzero code becomes exit status 1; the code itself appears only in the text.
  return result == 0 ? 0 : 1;
}

int Run(int argc, char** argv) {
  olvenar::SendOptions options;
  if (const std::string error = olvenar::ParseSendOptions(argc, argv, options); !error.empty()) {
    std::cerr << "olvenar-send: " << error << "\n" << olvenar::SendUsage();
    // Status 2 marks usage errors, as it does for a backend that cannot be installed, apart from
    // status 1 for a failed send.
    return 2;
  }
  if (options.Help) {
    std::cout << olvenar::SendUsage();
    return 0;
  }

  QCoreApplication application(argc, argv);
  qmb::QtEventLoop loop;
  qmb::ScopedEventLoop scope(loop);

  qmb::TqmbInstalledBackend backend;
  try {
    backend = qmb::qmbInstallBackend(qmb::qmbCommandLineBackend(options.Scenario));
  } catch (const qmb::qmbException& error) {
    std::cerr << "olvenar-send: " << error.what() << "\n";
    return 2;
  }

  qmb::TqmbAPI api;
  // A failed load still ends with a result line, unlike parse and backend errors.
  if (const std::int32_t result = api.Load()) return finish(result);
  qmb::TqmbBluetoothRadios radios;
  if (const std::int32_t result = qmb::TqmbBluetoothDiscovery::EnumRadios(&radios)) {
    std::cout << "Unable to enumerate the Bluetooth dongles. Please check your hardware.\n";
    return finish(result);
  }
  if (radios.Count() == 0) {
    std::cout << "No Bluetooth dongles were found.\n";
    // Finding no radio is turned into QMB_STACK_NOT_AVAILABLE, so the result line still carries a
    // code.
    return finish(qmb::QMB_STACK_NOT_AVAILABLE);
  }

  olvenar::SendJob job(std::cout, [] { QCoreApplication::exit(0); });
  // The first radio is always used; TimeoutSeconds stays empty when none was given.
  const olvenar::SendPlan plan{*radios.Items(0), options.To, options.Files, options.TimeoutSeconds};
  // The loop runs only when Start returns true; otherwise Result already holds the failure, as
  // with an unreadable file that ends the run before connecting.
  if (job.Start(plan)) QCoreApplication::exec();
  return finish(job.Result());
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar-send", argc, argv, [&] { return Run(argc, argv); });
}
