/*
 * Turns olvenar-headless's arguments into HeadlessOptions in one pass over argv, then checks how
 * they combine and builds the database login from the path and user it collected. Flags without a
 * value (--help, -h, --demo) set their fields directly, and the four value options each consume
 * the next argument. The first problem found ends the parse and its text is returned; an empty
 * text means success. HeadlessUsage describes the same options for the error output and for
 * --help.
 */
#include "headlessOptions.h"

#include <string_view>

#include "commandLine.h"
#include "dbConnection.h"

namespace olvenar {

namespace {

// One leap year in seconds, 366 × 24 × 3600 = 31,622,400, is the largest --duration accepted, and
// it fits in the uint32 it is stored in.
constexpr std::uint32_t kMaxDurationSeconds = 366u * 24 * 3600;

// Only these options consume the following argument; any other argument that is not a known flag
// is rejected.
bool takesValue(std::string_view argument) {
  return argument == "--database" || argument == "--scenario" || argument == "--duration" ||
         argument == "--user";
}

}  // namespace

std::string ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options) {
  // The login is built only after the loop, so --user may come before or after --database; a
  // repeated option keeps its last value.
  std::string user = db::kDefaultUserName;
  std::optional<std::string> database;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      options.Help = true;
      continue;
    }
    if (argument == "--demo") {
      options.Demo = true;
      continue;
    }
    if (!takesValue(argument)) return "unknown argument " + std::string(argument);
    // A value option as the last argument has nothing to take, so "--user" alone is an error.
    if (i + 1 == argc) return std::string(argument) + " needs a value";
    // ++i skips the value so the next pass does not read it as an option; a value that starts with
    // "--" is still taken as the value.
    const std::string value = argv[++i];
    if (argument == "--database") {
      if (value.empty()) return "--database needs a file or server:path";
      database = value;
    } else if (argument == "--scenario") {
      options.Scenario = value;
    } else if (argument == "--user") {
      user = value;
    } else {
      // Only --duration reaches this branch, because takesValue admits just the four options
      // handled above.
      const auto seconds = WholeNumber(value, 1, kMaxDurationSeconds);
      if (!seconds) {
        return "--duration takes a whole number of seconds from 1 to " +
               std::to_string(kMaxDurationSeconds) + ", not " + value;
      }
      options.DurationSeconds = *seconds;
    }
  }
  // Help ends the checks before the database is required, so "--help" alone succeeds; an unknown
  // argument before it has already failed in the loop.
  if (options.Help) return {};
  if (!database) return "--database is missing";
  if (options.Demo && options.Scenario) return "--demo and --scenario exclude each other";
  options.Database = db::CommandLineLogin(*database, user);
  return {};
}

std::string HeadlessUsage() {
  return "usage: olvenar-headless --database FILE|SERVER:PATH [--scenario FILE | --demo]\n"
         "                        [--duration SECONDS] [--user USER]\n"
         "Runs the marketing run without a window: every radio discovers phones and pushes the\n"
         "campaign that is due, one line per event on standard output, until SIGINT, SIGTERM or\n"
         "the end of the duration.\n"
         "  --database FILE       the campaign database; a missing local file is created\n"
         "  --database HOST:PATH  a database on a Firebird server\n"
         "  --scenario FILE       the simulated air of a scenario file instead of the adapters\n"
         "  --demo                the simulated air of the bundled demo scenario; its phones'\n"
         "                        inboxes lie in the data folder's demo/inbox\n"
         "  --duration SECONDS    stop after that many seconds\n"
         "  --user USER           the database user (SYSDBA); the password is read from\n"
         "                        OLVENAR_DB_PASSWORD, else from the service credential\n"
         "                        db-password\n"
         "  --help                print this text; --version prints the version\n";
}

}  // namespace olvenar
