/*
 * Reads olvenar-send's arguments into a SendOptions, returns the first problem as text, and
 * supplies the usage text. Any argument not starting with -- is a file to send, so files may come
 * before, between or after the options. --scenario, --timeout and --to each take the following
 * argument. After the loop an address and at least one file are required unless help was asked
 * for.
 */
#include "sendOptions.h"

#include <string_view>

#include "commandLine.h"
#include "core/qmbFuncs.h"

namespace olvenar {

namespace {

constexpr std::uint32_t kMaxTimeoutSeconds = 3600;

// Every -- option other than help must be listed here, or it is rejected as unknown.
bool takesValue(std::string_view argument) {
  return argument == "--scenario" || argument == "--timeout" || argument == "--to";
}

}  // namespace

std::string ParseSendOptions(int argc, const char* const* argv, SendOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
      continue;
    }
    // A single-dash argument other than -h, such as -x, is taken as a file name.
    if (!argument.starts_with("--")) {
      options.Files.emplace_back(argument);
      continue;
    }
    if (!takesValue(argument)) return "unknown option " + std::string(argument);
    if (i + 1 == argc) return std::string(argument) + " needs a value";
    const std::string value = argv[++i];
    if (argument == "--scenario") {
      options.Scenario = value;
    } else if (argument == "--to") {
      if (!qmb::qmbIsValidAddress(value)) {
        return "--to takes a Bluetooth address such as (00:1A:2B:3C:4D:5E), not " + value;
      }
      // Parsing and formatting back stores the address in the library's own spelling, whatever
      // form was accepted.
      options.To = qmb::qmbAddressToString(qmb::qmbStringToAddress(value));
    } else {
      // 3600 s times the caller's 1000 ms per second stays well inside 32 bits.
      const auto seconds = WholeNumber(value, 1, kMaxTimeoutSeconds);
      if (!seconds) {
        return "--timeout takes a whole number of seconds from 1 to " +
               std::to_string(kMaxTimeoutSeconds) + ", not " + value;
      }
      options.TimeoutSeconds = *seconds;
    }
  }
  // With help asked, a missing address or file is not reported, so --help alone succeeds.
  if (options.Help) return {};
  if (options.To.empty()) return "--to is missing";
  if (options.Files.empty()) return "no file to send";
  return {};
}

std::string SendUsage() {
  return "usage: olvenar-send [--scenario FILE] [--timeout SECONDS] --to ADDRESS FILE...\n"
         "  --scenario FILE    send through the simulated air of a scenario file\n"
         "  --timeout SECONDS  connect and OBEX response time-out, 1 to 3600\n"
         "                     (default 20 s to connect, 60 s for an answer)\n"
         "  --to ADDRESS       the phone, as (00:1A:2B:3C:4D:5E)\n"
         "  --help             print this text; --version prints the version\n"
         "The last line printed is \"result 0\" or \"result CODE TEXT\".\n";
}

}  // namespace olvenar
