// olvenar-db: database chores from the command line.
//   olvenar-db create PATH [--user U] [--script FILE]
//   olvenar-db add-campaign DATABASE --type T --name N --content FILE [--message M]
//                           [--coupon-hours H] [--user U]
//   olvenar-db --help | --version
// The password comes from the environment variable OLVENAR_DB_PASSWORD alone, never from the
// arguments, which every user of the machine can read, and is never printed.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "campaignFromFile.h"
#include "dbCampaigns.h"
#include "dbCreateDatabase.h"
#include "dbTransaction.h"
#include "programEntry.h"
#include "shippedFile.h"

namespace {

namespace db = olvenar::db;

// Printed to stdout for --help, and to stderr with exit status 2 for any command line that does
// not parse.
constexpr std::string_view kUsage =
    "Usage: olvenar-db create PATH [--user USER] [--script FILE]\n"
    "       olvenar-db add-campaign DATABASE --type file|vcard|promotion --name NAME\n"
    "                  --content FILE [--message TEXT] [--coupon-hours HOURS]\n"
    "                  [--user USER]\n"
    "create makes a new local campaign database at PATH from the schema script.\n"
    "add-campaign adds an enabled, continuous campaign whose content is FILE (a promotion's\n"
    "picture is a JPEG; --coupon-hours gives each phone a coupon valid that long). DATABASE is\n"
    "a local file or SERVER:PATH.\n"
    "USER defaults to SYSDBA; the password is read from the environment variable\n"
    "OLVENAR_DB_PASSWORD.\n"
    "--help prints this text, --version the program's version.\n";

// The words of a command: one positional argument and "--option value" pairs.
struct Words {
  std::string Target;
  // std::less<> lets OptionOr look up a string_view without building a std::string.
  std::map<std::string, std::string, std::less<>> Options;
};

// Returns nullopt on a second positional word, an option not in known, an option with no value
// after it, or no positional word at all. A repeated option keeps its first value, since emplace
// does not overwrite. The word after an option is always taken as its value, so "--name --user"
// gives the name "--user".
std::optional<Words> SplitWords(const std::vector<std::string_view>& arguments,
                                const std::vector<std::string_view>& known) {
  Words words;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (!argument.starts_with("--")) {
      if (!words.Target.empty()) return std::nullopt;
      words.Target = argument;
      continue;
    }
    if (std::find(known.begin(), known.end(), argument) == known.end()) return std::nullopt;
    if (i + 1 == arguments.size()) return std::nullopt;
    words.Options.emplace(argument, arguments[++i]);
  }
  if (words.Target.empty()) return std::nullopt;
  return words;
}

// An option never given yields the fallback; an option given an empty value yields the empty
// string.
std::string OptionOr(const Words& words, std::string_view option, std::string fallback) {
  const auto found = words.Options.find(option);
  return found == words.Options.end() ? fallback : found->second;
}

// DATABASE as the program names it: "server:path" or a local file.
db::ConnectionSettings Settings(const Words& words) {
  return db::CommandLineLogin(words.Target, OptionOr(words, "--user", db::kDefaultUserName));
}

int Create(const Words& words) {
  const db::ConnectionSettings settings = Settings(words);
  // The shipped schema script is the default, and --script replaces it.
  const std::string script = OptionOr(
      words, "--script", olvenar::ShippedFile("olvenar.sql", OLVENAR_SCHEMA_SCRIPT).string());
  db::CreateDatabase(settings, script);
  std::cout << "Created the database " << settings.Path << " for the user " << settings.UserName
            << " from " << script << ".\n";
  return 0;
}

int AddCampaign(const Words& words) {
  db::CampaignSource source;
  const auto type = db::CampaignTypeNamed(OptionOr(words, "--type", ""));
  source.Name = OptionOr(words, "--name", "");
  source.Content = OptionOr(words, "--content", "");
  // Type, name and content are required, and an unknown --type word also ends here with the usage
  // text and status 2.
  if (!type || source.Name.empty() || source.Content.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  source.Type = *type;
  source.Message = OptionOr(words, "--message", "");
  if (const std::string hours = OptionOr(words, "--coupon-hours", ""); !hours.empty()) {
    std::int32_t value = 0;
    // from_chars must consume the whole text and give at least 1, so "12h", "0", "-3" and numbers
    // past the int32 range are all refused.
    const auto [end, error] = std::from_chars(hours.data(), hours.data() + hours.size(), value);
    if (error != std::errc() || end != hours.data() + hours.size() || value < 1) {
      std::cerr << "--coupon-hours takes a whole number of hours from 1 on, not " << hours << "\n";
      return 2;
    }
    source.CouponHours = value;
  }

  db::Connection connection(Settings(words));
  db::Transaction transaction(connection);
  // Reading the file or adding the record may throw before Commit; nothing is committed then, and
  // the Transaction destructor rolls back.
  const std::int32_t id = db::AddCampaign(transaction, db::CampaignFromFile(source));
  transaction.Commit();
  std::cout << "Added the campaign " << id << " \"" << source.Name << "\".\n";
  return 0;
}

int Run(int argc, char** argv) {
  // argv[0] is the program name and is skipped.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  // Help is recognised only as the sole argument. "create --help" goes through word splitting
  // instead and is refused there as an unknown option.
  if (arguments.size() == 1 && (arguments.front() == "--help" || arguments.front() == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (arguments.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  const std::vector<std::string_view> rest(arguments.begin() + 1, arguments.end());
  const std::string_view command = arguments.front();
  std::optional<Words> words;
  // An unknown command leaves words empty and gets the usage text, so the dispatch below only ever
  // sees one of the two commands.
  if (command == "create") {
    words = SplitWords(rest, {"--user", "--script"});
  } else if (command == "add-campaign") {
    words = SplitWords(rest,
                       {"--user", "--type", "--name", "--content", "--message", "--coupon-hours"});
  }
  if (!words) {
    std::cerr << kUsage;
    return 2;
  }
  return command == "create" ? Create(*words) : AddCampaign(*words);
}

}  // namespace

int main(int argc, char** argv) {
  return olvenar::RunProgram("olvenar-db", argc, argv, [&] { return Run(argc, argv); });
}
