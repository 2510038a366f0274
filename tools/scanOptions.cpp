/*
 * Reads olvenar-scan's arguments left to right into a ScanOptions and stops at the first bad one
 * with a message; it also supplies the usage text. --help or -h only sets a flag, while --scenario
 * and --timeout each consume the following argument as their value.
 */
#include "scanOptions.h"

#include <string_view>

#include "commandLine.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar {

// Options not given keep their ScanOptions defaults, and a repeated option overwrites the earlier
// one: "--timeout 4 --timeout 9" leaves 9. An empty return means the line was accepted.
std::string ParseScanOptions(int argc, const char* const* argv, ScanOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
      continue;
    }
    if (argument != "--scenario" && argument != "--timeout") {
      return "unknown option " + std::string(argument);
    }
    // The value must be a separate argument, so "--timeout" as the last argument is refused
    // instead of reading past argv.
    if (i + 1 == argc) return std::string(argument) + " needs a value";
    const std::string_view value = argv[++i];
    if (argument == "--scenario") {
      options.Scenario = std::string(value);
      continue;
    }
    // The text is checked against the stack's inquiry-length bounds before it is narrowed to a
    // byte below.
    const auto timeout =
        WholeNumber(value, qmb::QMB_INQUIRY_LENGTH_MIN, qmb::QMB_INQUIRY_LENGTH_MAX);
    if (!timeout) {
      return "--timeout takes a whole number from 1 to 48 (units of 1.28 s), not " +
             std::string(value);
    }
    options.Timeout = static_cast<std::uint8_t>(*timeout);
  }
  return {};
}

std::string ScanUsage() {
  return "usage: olvenar-scan [--scenario FILE] [--timeout N]\n"
         "  --scenario FILE  scan the simulated air of a scenario file instead of the adapters\n"
         "  --timeout N      inquiry length in units of 1.28 s, 1 to 48 (default 8)\n"
         "  --help           print this text; --version prints the version\n";
}

}  // namespace olvenar
