/*
 * Runs the olvenar-db tool as a child process and checks its exit codes and exact messages. The
 * cases are creating a database, refusing an existing file, refusing campaign content that is a
 * folder or cannot be sent, and wrong usage. RunTool builds one shell command from an environment
 * prefix, the tool path fixed at build time and the arguments, and gathers stdout and stderr
 * together. After a successful run, the test opens the database and reads back what the tool
 * wrote.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "DatabaseFixture.h"
#include "dbStatement.h"

namespace olvenar::testing {

using namespace db;

namespace {

struct ToolRun {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr together
};

// The environment text goes before the command, so VAR=value pairs apply to that one run. 2>&1
// sends error messages into the pipe as well. fread returns 0 at the end of output, which ends the
// loop. WEXITSTATUS turns pclose's wait status into the tool's exit code, for example 2 for a
// usage error.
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
  // The password goes in through OLVENAR_DB_PASSWORD, and the output is compared whole, so any
  // echo of the password fails the test.
  const ToolRun run =
      RunTool("create " + path.string() + " --user OPERATOR", "OLVENAR_DB_PASSWORD=s3cret-word");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(run.Output, "Created the database " + path.string() + " for the user OPERATOR from " +
                            OLVENAR_SCHEMA_SCRIPT ".\n");

  // The new database is opened directly, and its SETTINGS row must hold the name the schema script
  // set.
  Connection connection(LocalSettings(path));
  Transaction transaction(connection);
  Statement settings(transaction, "select SETTINGS_NAME from SETTINGS");
  EXPECT_EQ(settings.Open().Next()->Get<std::string>("SETTINGS_NAME"), "Olvenar");
}

TEST(OlvenarDbTool, RefusesAnExistingFileAndNamesIt) {
  TempFolder folder;
  const auto path = folder.Path() / "twice.fdb";
  ASSERT_EQ(RunTool("create " + path.string()).ExitCode, 0);
  // The second create of the same path must exit 1 and name the path.
  const ToolRun again = RunTool("create " + path.string());
  EXPECT_EQ(again.ExitCode, 1);
  EXPECT_EQ(again.Output, "olvenar-db: Cannot create the database " + path.string() +
                              ": the file already exists\n");
}

TEST(OlvenarDbTool, AFolderAsCampaignContentIsRefusedAndNamed) {
  TempFolder folder;
  const auto path = folder.Path() / "campaigns.fdb";
  ASSERT_EQ(RunTool("create " + path.string()).ExitCode, 0);
  // The folder that holds the database is given as the content.
  const ToolRun run = RunTool("add-campaign " + path.string() + " --type file --name Folder " +
                              "--content " + folder.Path().string());
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(run.Output, "olvenar-db: The campaign content " + folder.Path().string() +
                            " is a folder: name a file\n");
}

// Content no phone could use is refused before the campaign exists.
TEST(OlvenarDbTool, AddCampaignRefusesContentThatCannotBeSent) {
  TempFolder folder;
  const auto database = folder.Path() / "campaigns.fdb";
  ASSERT_EQ(RunTool("create " + database.string()).ExitCode, 0);
  // Writes each file into the temporary folder with exactly the given bytes and returns its path.
  const auto write = [&folder](const char* name, const std::string& bytes) {
    const auto path = folder.Path() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  };
  const std::string empty = write("empty.txt", "");
  // A GIF header under a .jpg name: the extension alone does not get it accepted.
  const std::string gif = write("picture.jpg", "GIF89a");
  const std::string noCard = write("nobody.vcf", "FN:Nobody\r\n");
  const std::string badEscape =
      write("escape.vcf", "BEGIN:VCARD\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=ZZ\r\nEND:VCARD\r\n");
  struct Case {
    const char* Type;
    std::string Content;
    std::string Message;
  };
  // Where the tool appends a reason after the colon, only the prefix is compared.
  for (const Case& c : {
           Case{"file", empty, "The campaign content " + empty + " is empty.\n"},
           Case{"promotion", gif, gif + ": The campaign picture is not a readable JPEG: "},
           Case{"vcard", noCard,
                "The vCard " + noCard + " holds no card from BEGIN:VCARD to END:VCARD.\n"},
           Case{"vcard", badEscape, "The vCard " + badEscape + " cannot be read: "},
       }) {
    SCOPED_TRACE(c.Content);
    const ToolRun run = RunTool("add-campaign " + database.string() + " --type " + c.Type +
                                " --name Broken --content " + c.Content);
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Output.starts_with("olvenar-db: " + c.Message)) << run.Output;
  }

  // A minimal well-formed card is accepted. The database then holds that one campaign, so none of
  // the refused attempts created one.
  const std::string card = write("card.vcf", "BEGIN:VCARD\r\nFN:Shop\r\nEND:VCARD\r\n");
  EXPECT_EQ(
      RunTool("add-campaign " + database.string() + " --type vcard --name Card --content " + card)
          .ExitCode,
      0);
  Connection connection(LocalSettings(database));
  Transaction transaction(connection);
  Statement names(transaction, "select CAMPAIGNS_NAME from CAMPAIGNS");
  Cursor cursor = names.Open();
  EXPECT_EQ(cursor.Next()->Get<std::string>(std::size_t{0}), "Card");
  EXPECT_FALSE(cursor.Next()) << "only the sound campaign was added";
}

TEST(OlvenarDbTool, WrongUsageShowsTheUsage) {
  // Unknown commands, missing or extra paths and an option without its value all exit 2 with the
  // usage text.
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
}  // namespace olvenar::testing
