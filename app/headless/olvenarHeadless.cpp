// olvenar-headless: the marketing run without a display, for kiosks and for checking a whole run.
#include <QGuiApplication>
#include <iostream>

#include "core/qmbExceptions.h"
#include "headlessOptions.h"
#include "headlessRun.h"
#include "programEntry.h"
#include "qt/qmbQtEventLoop.h"
#include "stopSignals.h"

namespace {

int Run(int argc, char** argv) {
  olvenar::StopSignals::BlockInThisProcess();
  olvenar::HeadlessOptions options;
  if (const std::string error = olvenar::ParseHeadlessOptions(argc, argv, options);
      !error.empty()) {
    std::cerr << "olvenar-headless: " << error << "\n" << olvenar::HeadlessUsage();
    return 2;
  }
  if (options.Help) {
    std::cout << olvenar::HeadlessUsage();
    return 0;
  }

  // Promotion pictures are painted with the system's fonts, which needs a GUI application, but
  // never a display.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  qmb::QtEventLoop loop;
  qmb::ScopedEventLoop scope(loop);
  // A scenario that cannot be used is bad input; anything else is a failure of the run.
  try {
    return olvenar::RunHeadless(options, std::cout, std::cerr);
  } catch (const qmb::qmbException& error) {
    std::cerr << "olvenar-headless: " << error.what() << std::endl;
    return 2;
  }
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar-headless", argc, argv, [&] { return Run(argc, argv); });
}
