// olvenar-scan: shows the radios the library sees, the devices each of them finds, and the
// services every device offers.
#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "backends/qmbBackendChoice.h"
#include "core/qmbErrors.h"
#include "programEntry.h"
#include "qt/qmbQtEventLoop.h"
#include "scanOptions.h"
#include "scanReport.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace {

constexpr const char* kNoRadio =
    "No Bluetooth radio is available: plug in an adapter, or scan a simulated air with "
    "--scenario FILE.";

int fail(const std::string& what) {
  std::cerr << "olvenar-scan: " << what << "\n";
  return 1;
}

int Run(int argc, char** argv) {
  olvenar::ScanOptions options;
  // A parse error prints the message with the usage and exits with 2, before any Qt or Bluetooth
  // setup.
  if (const std::string error = olvenar::ParseScanOptions(argc, argv, options); !error.empty()) {
    std::cerr << "olvenar-scan: " << error << "\n" << olvenar::ScanUsage();
    return 2;
  }
  if (options.Help) {
    std::cout << olvenar::ScanUsage();
    return 0;
  }

  // The Qt application and its loop are set up before the backend, which is then installed while
  // the scope is in force.
  QCoreApplication application(argc, argv);
  qmb::QtEventLoop loop;
  qmb::ScopedEventLoop scope(loop);

  qmb::TqmbInstalledBackend backend;
  try {
    // The backend is chosen from the scenario option; a backend that cannot be installed throws
    // qmbException, reported with status 1.
    backend = qmb::qmbInstallBackend(qmb::qmbCommandLineBackend(options.Scenario));
  } catch (const qmb::qmbException& error) {
    return fail(error.what());
  }

  qmb::TqmbAPI api;
  if (const std::int32_t result = api.Load()) return fail(qmb::qmbErrorText(result));

  qmb::TqmbBluetoothRadios radios;
  if (const std::int32_t result = qmb::TqmbBluetoothDiscovery::EnumRadios(&radios)) {
    return fail(qmb::qmbErrorText(result) + " " + kNoRadio);
  }
  // Enumeration can succeed and still find no radio, which is reported as a failure of its own.
  if (radios.Count() == 0) return fail(kNoRadio);

  olvenar::ScanReport report(std::cout, std::cerr);
  report.PrintRadios(radios);
  // Discover works asynchronously; its callback leaves the Qt loop once discovery is done, and
  // exec returns then.
  report.Discover(radios, options.Timeout, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
  // Failed() is true when a radio's discovery failed, even though the other radios were listed.
  return report.Failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // RunProgram handles --version, the open-file limit and anything thrown around Run.
  return olvenar::RunProgram("olvenar-scan", argc, argv, [&] { return Run(argc, argv); });
}
