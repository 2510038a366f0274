#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "DatabaseFixture.h"
#include "dbStatement.h"

namespace olvenar::db {
namespace {

using testing::LocalSettings;
using testing::TempFolder;

struct ToolRun {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr together
};

ToolRun RunTool(const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + " " OLVENAR_DB_TOOL " " + arguments + " 2>&1";
  ToolRun run;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 512> chunk;
  while (std::size_t read = std::fread(chunk.data(), 1, chunk.size(), pipe)) {
    run.Output.append(chunk.data(), read);
  }
  run.ExitCode = WEXITSTATUS(pclose(pipe));
  return run;
}

TEST(OlvenarDbTool, CreatesTheDatabaseAndSaysSoWithoutThePassword) {
  TempFolder folder;
  const auto path = folder.Path() / "created.fdb";
  const ToolRun run =
      RunTool("create " + path.string() + " --user OPERATOR", "OLVENAR_DB_PASSWORD=s3cret-word");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Output, "Created the database " + path.string() + " for the user OPERATOR from " +
                            OLVENAR_SCHEMA_SCRIPT ".\n");

  Connection connection(LocalSettings(path));
  Transaction transaction(connection);
  Statement settings(transaction, "select SETTINGS_NAME from SETTINGS");
  EXPECT_EQ(settings.Open().Next()->Get<std::string>("SETTINGS_NAME"), "Olvenar");
}

TEST(OlvenarDbTool, RefusesAnExistingFileAndNamesIt) {
  TempFolder folder;
  const auto path = folder.Path() / "twice.fdb";
  ASSERT_EQ(RunTool("create " + path.string()).ExitCode, 0);
  const ToolRun again = RunTool("create " + path.string() + " --password hidden-value");
  EXPECT_EQ(again.ExitCode, 1);
  EXPECT_EQ(again.Output,
            "Cannot create the database " + path.string() + ": the file already exists\n");
}

TEST(OlvenarDbTool, WrongUsageShowsTheUsage) {
  for (const char* arguments :
       {"", "drop x.fdb", "create", "create a.fdb b.fdb", "create --user"}) {
    SCOPED_TRACE(arguments);
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Output.starts_with("Usage: olvenar-db create PATH")) << run.Output;
  }
}

}  // namespace
}  // namespace olvenar::db
