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
  const ToolRun again = RunTool("create " + path.string());
  EXPECT_EQ(again.ExitCode, 1);
  EXPECT_EQ(again.Output, "olvenar-db: Cannot create the database " + path.string() +
                              ": the file already exists\n");
}

TEST(OlvenarDbTool, AFolderAsCampaignContentIsRefusedAndNamed) {
  TempFolder folder;
  const auto path = folder.Path() / "campaigns.fdb";
  ASSERT_EQ(RunTool("create " + path.string()).ExitCode, 0);
  const ToolRun run = RunTool("add-campaign " + path.string() + " --type file --name Folder " +
                              "--content " + folder.Path().string());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, "olvenar-db: The campaign content " + folder.Path().string() +
                            " is a folder: name a file\n");
}

TEST(OlvenarDbTool, WrongUsageShowsTheUsage) {
  for (const char* arguments : {"", "drop x.fdb", "create", "create a.fdb b.fdb", "create --user",
                                // A password in the arguments would show in the process list.
                                "create a.fdb --password secret"}) {
    SCOPED_TRACE(arguments);
    const ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Output.starts_with("Usage: olvenar-db create PATH")) << run.Output;
  }
}

}  // namespace
}  // namespace olvenar::db
