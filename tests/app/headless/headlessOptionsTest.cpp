/*
 * Checks how the headless runner reads its command line. Each refused set of arguments must give
 * its own exact error text. Accepted arguments fill HeadlessOptions with the database's server and
 * path, the user, the password and an optional duration.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headlessOptions.h"

namespace olvenar::testing {
namespace {

struct ParseResult {
  std::string Error;
  HeadlessOptions Options;
};

// Prepends a program name as argv[0], so each case lists only real arguments. An empty error means
// the arguments were accepted.
ParseResult Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "olvenar-headless");
  ParseResult result;
  result.Error =
      ParseHeadlessOptions(static_cast<int>(arguments.size()), arguments.data(), result.Options);
  return result;
}

TEST(HeadlessOptionsTest, RefusesWhatCannotRun) {
  struct Case {
    std::vector<const char*> Arguments;
    const char* Error;
  };
  for (const Case& c : {
           Case{{}, "--database is missing"},
           Case{{"--scenario", "air.json"}, "--database is missing"},
           Case{{"--database"}, "--database needs a value"},
           Case{{"--database", "a.fdb", "--duration", "0"},
                "--duration takes a whole number of seconds from 1 to 31622400, not 0"},
           Case{{"--database", "a.fdb", "--duration", "5s"},
                "--duration takes a whole number of seconds from 1 to 31622400, not 5s"},
           Case{{"--database", "a.fdb", "--password", "secret"}, "unknown argument --password"},
           Case{{"--database", "a.fdb", "--demo", "--scenario", "air.json"},
                "--demo and --scenario exclude each other"},
       }) {
    // Only the first problem is reported, as the two cases without --database show.
    EXPECT_EQ(Parse(c.Arguments).Error, c.Error);
  }
}

TEST(HeadlessOptionsTest, NamesALocalFileOrAServerDatabase) {
  // The password comes only from the environment, since --password is refused. It is unset right
  // after parsing so that it reaches no other test.
  setenv("OLVENAR_DB_PASSWORD", "from-environment", 1);
  // A name with a host before the colon is split into server and path.
  const ParseResult server = Parse({"--database", "db.example.com:/var/lib/olvenar.fdb",
                                    "--duration", "90", "--user", "MARKETING"});
  unsetenv("OLVENAR_DB_PASSWORD");
  ASSERT_EQ(server.Error, "");
  EXPECT_EQ(server.Options.Database.Server, "db.example.com");
  EXPECT_EQ(server.Options.Database.Path, "/var/lib/olvenar.fdb");
  EXPECT_EQ(server.Options.Database.UserName, "MARKETING");
  EXPECT_EQ(server.Options.Database.Password, "from-environment");
  EXPECT_EQ(server.Options.DurationSeconds, 90u);

  // The embedded engine would look for a relative name in its own folder.
  const ParseResult local = Parse({"--database", "shop/campaigns.fdb"});
  ASSERT_EQ(local.Error, "");
  EXPECT_EQ(local.Options.Database.Server, "");
  // A relative path is made absolute against the current folder.
  EXPECT_EQ(local.Options.Database.Path,
            (std::filesystem::current_path() / "shop/campaigns.fdb").string());
  EXPECT_EQ(local.Options.Database.UserName, "SYSDBA");
  // Without --duration no duration is set, unlike a refused 0.
  EXPECT_FALSE(local.Options.DurationSeconds);
}

}  // namespace
}  // namespace olvenar::testing
