// olvenar-db: database chores from the command line.
//   olvenar-db create PATH [--user U] [--password P] [--script FILE]
// The password comes from --password or the environment variable OLVENAR_DB_PASSWORD and is never
// printed.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbCreateDatabase.h"
#include "dbError.h"

namespace {

constexpr std::string_view kUsage =
    "Usage: olvenar-db create PATH [--user USER] [--password PASSWORD] [--script FILE]\n"
    "Creates a new local campaign database at PATH from the schema script.\n"
    "USER defaults to SYSDBA; PASSWORD defaults to the environment variable OLVENAR_DB_PASSWORD.\n";

struct CreateOptions {
  olvenar::db::ConnectionSettings Settings;
  std::string Script = OLVENAR_SCHEMA_SCRIPT;
};

std::optional<CreateOptions> ParseCreate(const std::vector<std::string_view>& arguments) {
  CreateOptions options;
  options.Settings.UserName = "SYSDBA";
  if (const char* password = std::getenv("OLVENAR_DB_PASSWORD")) {
    options.Settings.Password = password;
  }
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--user" && hasValue) {
      options.Settings.UserName = arguments[++i];
    } else if (argument == "--password" && hasValue) {
      options.Settings.Password = arguments[++i];
    } else if (argument == "--script" && hasValue) {
      options.Script = arguments[++i];
    } else if (options.Settings.Path.empty() && !argument.starts_with("--")) {
      options.Settings.Path = argument;
    } else {
      return std::nullopt;
    }
  }
  if (options.Settings.Path.empty()) return std::nullopt;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  if (arguments.empty() || arguments.front() != "create") {
    std::cerr << kUsage;
    return 2;
  }
  const std::optional<CreateOptions> options =
      ParseCreate({arguments.begin() + 1, arguments.end()});
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  try {
    olvenar::db::CreateDatabase(options->Settings, options->Script);
  } catch (const olvenar::db::DatabaseError& error) {
    std::cerr << error.what() << "\n";
    return 1;
  }
  std::cout << "Created the database " << options->Settings.Path << " for the user "
            << options->Settings.UserName << " from " << options->Script << ".\n";
  return 0;
}
