/*
 * Tests how database names are built and split, how the command-line login finds its password, the
 * text and the Unreachable flag of connection errors, reattaching after an attachment is ended,
 * and CreateDatabase from a script file. Files live in a TempFolder, and MessageOf captures the
 * text of the error a lambda throws. An error's Unreachable flag tells an outage, where trying
 * later may help, from a refusal by a database that answers.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "DatabaseFixture.h"
#include "dbCreateDatabase.h"
#include "dbError.h"
#include "dbStatement.h"

namespace olvenar::testing {

using namespace db;

namespace {

// Replaces the file's contents; the temporary stream closes at the end of the statement.
void WriteFile(const std::filesystem::path& path, std::string_view text) {
  std::ofstream(path) << text;
}

// An empty server gives the path alone; otherwise the server and path are joined by a colon.
TEST(DatabaseName, IsServerColonPathOrThePathAlone) {
  EXPECT_EQ(DatabaseName({"", "/data/olvenar.fdb", "SYSDBA", ""}), "/data/olvenar.fdb");
  EXPECT_EQ(DatabaseName({"localhost", "/data/olvenar.fdb", "SYSDBA", ""}),
            "localhost:/data/olvenar.fdb");
}

TEST(DatabaseLocation, TellsServerNamesFromLocalPaths) {
  struct Case {
    std::string Name;
    std::string Server;  // empty: a local file
    std::string Path;
  };
  // The first five names have a server part, which may carry a port or service after a slash or be
  // a bracketed IPv6 address; the last four are local file names.
  for (const Case& c : {
           Case{"db.example.com:/var/lib/olvenar.fdb", "db.example.com", "/var/lib/olvenar.fdb"},
           Case{"127.0.0.1/3051:/data/olvenar.fdb", "127.0.0.1/3051", "/data/olvenar.fdb"},
           Case{"shop/gds_db:olvenar", "shop/gds_db", "olvenar"},
           Case{"[::1]/3050:/data/olvenar.fdb", "[::1]/3050", "/data/olvenar.fdb"},
           Case{"server:C:\\data\\olvenar.fdb", "server", "C:\\data\\olvenar.fdb"},
           Case{"C:\\data\\olvenar.fdb", "", ""},
           Case{"/data/a:b.fdb", "", ""},
           Case{"shop/data/a:b.fdb", "", ""},
           Case{"shop/:b.fdb", "", ""},
       }) {
    const ConnectionSettings settings = DatabaseLocation(c.Name);
    EXPECT_EQ(settings.Server, c.Server) << c.Name;
    // A local name gives its absolute path; a server name must be rebuilt exactly by DatabaseName.
    if (c.Server.empty()) {
      EXPECT_EQ(settings.Path, std::filesystem::absolute(c.Name).string()) << c.Name;
    } else {
      EXPECT_EQ(settings.Path, c.Path) << c.Name;
      EXPECT_EQ(DatabaseName(settings), c.Name);
    }
  }
}

// The environment variable wins; a system service gets the password as a credential file.
TEST(CommandLineLogin, TakesThePasswordFromTheVariableElseTheServiceCredential) {
  // The variable is saved here and restored at the end, so later tests see the environment
  // unchanged.
  const char* saved = std::getenv(kPasswordVariable);
  const std::string savedPassword = saved ? saved : "";
  TempFolder folder;
  // The expected password is the credential file's first line, without its line break.
  WriteFile(folder.Path() / kPasswordCredential, "from-credential\nsecond line\n");
  // Rows: the variable wins over a credential folder; with only the folder the file is read; a
  // folder without the file, or neither source, gives an empty password.
  const struct {
    const char* Variable;
    const char* Credentials;
    const char* Password;
  } cases[] = {
      {"from-variable", folder.Path().c_str(), "from-variable"},
      {nullptr, folder.Path().c_str(), "from-credential"},
      {nullptr, "/nonexistent", ""},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    c.Variable ? setenv(kPasswordVariable, c.Variable, 1) : unsetenv(kPasswordVariable);
    c.Credentials ? setenv("CREDENTIALS_DIRECTORY", c.Credentials, 1)
                  : unsetenv("CREDENTIALS_DIRECTORY");
    EXPECT_EQ(CommandLineLogin("a.fdb", "SYSDBA").Password, c.Password) << c.Variable;
  }
  saved ? setenv(kPasswordVariable, savedPassword.c_str(), 1) : unsetenv(kPasswordVariable);
  unsetenv("CREDENTIALS_DIRECTORY");
}

TEST(Connection, AMissingFileIsNamedWithTheServersReason) {
  TempFolder folder;
  const std::string path = (folder.Path() / "missing.fdb").string();
  // The message must start with the file name and carry the server's reason after it.
  const std::string message = MessageOf([&] { Connection connection(LocalSettings(path)); });
  EXPECT_TRUE(message.starts_with("Cannot open the database " + path + ": ")) << message;
  EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
}

TEST(Connection, AServerThatDoesNotAnswerIsNamed) {
  // Nothing listens on port 1 of the loopback address.
  const ConnectionSettings settings{"127.0.0.1/1", "/data/olvenar.fdb", "SYSDBA", "x"};
  const std::string message = MessageOf([&] { Connection connection(settings); });
  EXPECT_TRUE(message.starts_with("Cannot open the database 127.0.0.1/1:/data/olvenar.fdb: "))
      << message;
  EXPECT_NE(message.find("Unable to complete network request to host \"127.0.0.1\""),
            std::string::npos)
      << message;
}

TEST(Connection, AFileThatIsNoDatabaseIsRefused) {
  TempFolder folder;
  const auto path = folder.Path() / "text.fdb";
  WriteFile(path, "not a database");
  const std::string message = MessageOf([&] { Connection connection(LocalSettings(path)); });
  // Only the prefix is checked; the reason the server gives is not.
  EXPECT_TRUE(message.starts_with("Cannot open the database " + path.string() + ": ")) << message;
}

// Whether trying again later may help: yes for a database out of reach, no for one that answers.
TEST(Connection, ErrorsTellAnOutageFromARefusal) {
  TempFolder folder;
  // Returns the Unreachable flag of the DatabaseError the action throws, and records a failure if
  // it throws nothing.
  const auto unreachable = [](const auto& action) {
    try {
      action();
    } catch (const DatabaseError& error) {
      return error.Unreachable();
    }
    ADD_FAILURE() << "no error";
    return false;
  };
  // An unanswering server and a missing file are outages; a bad query to a working database is
  // not.
  EXPECT_TRUE(unreachable([] { Connection({"127.0.0.1/1", "/data/olvenar.fdb", "SYSDBA", "x"}); }));
  EXPECT_TRUE(unreachable([&] { Connection(LocalSettings(folder.Path() / "missing.fdb")); }));

  const auto path = folder.Path() / "answers.fdb";
  CreateDatabase(LocalSettings(path), OLVENAR_CORE_TEST_SCHEMA);
  Connection connection(LocalSettings(path));
  Transaction transaction(connection);
  EXPECT_FALSE(unreachable([&] { Statement(transaction, "select * from NO_SUCH_TABLE"); }));
}

// Another attachment ends this one, as a server restart does, and the file is away for a while.
TEST(Connection, AttachesAgainOnceTheDatabaseIsBack) {
  TempFolder folder;
  const auto path = folder.Path() / "served.fdb";
  const auto away = folder.Path() / "away.fdb";
  CreateDatabase(LocalSettings(path), OLVENAR_CORE_TEST_SCHEMA);
  Connection connection(LocalSettings(path));
  Transaction transaction(connection);
  const auto count = [&transaction] {
    Statement statement(transaction, "select count(*) from RDB$DATABASE");
    // Reads the first column of the first row, which counts the single row of RDB$DATABASE.
    return statement.Open().Next()->Get<std::int64_t>(std::size_t{0});
  };
  ASSERT_EQ(count(), 1);
  {
    // A second attachment deletes every other user attachment from the monitoring table, ending
    // the test's own connection; MON$SYSTEM_FLAG = 0 leaves the server's system attachments alone.
    Connection other(LocalSettings(path));
    Transaction ending(other);
    ending.ExecuteImmediate(
        "delete from MON$ATTACHMENTS "
        "where MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0");
    ending.Commit();
  }
  try {
    count();
    ADD_FAILURE() << "the ended attachment still works";
  } catch (const DatabaseError& error) {
    // The ended attachment fails with an error marked unreachable, like a server outage.
    EXPECT_TRUE(error.Unreachable()) << error.what();
  }

  // While the file is away Reattach throws; once it is back, Reattach succeeds and the same
  // Transaction object works again.
  std::filesystem::rename(path, away);
  EXPECT_THROW(connection.Reattach(), DatabaseError);
  std::filesystem::rename(away, path);
  connection.Reattach();
  EXPECT_EQ(count(), 1);
  transaction.Commit();
}

TEST(CreateDatabase, MakesAUtf8DatabaseFromTheScript) {
  TempFolder folder;
  const auto path = folder.Path() / "new.fdb";
  CreateDatabase(LocalSettings(path), OLVENAR_CORE_TEST_SCHEMA);

  Connection connection(LocalSettings(path));
  Transaction transaction(connection);
  Statement charset(transaction, "select RDB$CHARACTER_SET_NAME from RDB$DATABASE");
  // Only the first four characters are compared, since the character set name may come back
  // padded.
  EXPECT_EQ(charset.Open().Next()->Get<std::string>(std::size_t{0}).substr(0, 4), "UTF8");
  Statement procedure(transaction, "execute procedure ITEM_SUMMARY(:id)");
  // ITEM_SUMMARY comes from the test schema and reports a TOTAL of 0 for id 0.
  EXPECT_EQ(procedure.Set("id", 0).Execute().Get<std::int32_t>("TOTAL"), 0);
}

// The script mixes SET and COMMIT lines that belong to isql; CreateDatabase skips them and runs
// the rest, so both inserts arrive and the count is 2.
TEST(CreateDatabase, LeavesIsqlsOwnCommandsToIsql) {
  TempFolder folder;
  const auto script = folder.Path() / "isql.sql";
  WriteFile(script,
            "SET SQL DIALECT 3;\nset autoddl on;\nSET NAMES UTF8;\n"
            "create table A (X integer);\ninsert into A values (1);\nCOMMIT WORK;\n"
            "insert into A values (2);\ncommit;\n");
  const auto path = folder.Path() / "isql.fdb";
  CreateDatabase(LocalSettings(path), script);

  Connection connection(LocalSettings(path));
  Transaction transaction(connection);
  Statement count(transaction, "select count(*) from A");
  EXPECT_EQ(count.Open().Next()->Get<std::int64_t>(std::size_t{0}), 2);
}

// Three refusals, each naming the database: an existing file, a server database, and an unreadable
// script; the existing file keeps its contents and no new file is left.
TEST(CreateDatabase, RefusesWhatItCannotOrMustNotCreate) {
  TempFolder folder;
  const auto existing = folder.Path() / "existing.fdb";
  WriteFile(existing, "keep me");
  const auto fresh = (folder.Path() / "fresh.fdb").string();

  EXPECT_EQ(MessageOf([&] { CreateDatabase(LocalSettings(existing), OLVENAR_CORE_TEST_SCHEMA); }),
            "Cannot create the database " + existing.string() + ": the file already exists");
  EXPECT_EQ(MessageOf([&] {
              CreateDatabase({"localhost", fresh, "SYSDBA", ""}, OLVENAR_CORE_TEST_SCHEMA);
            }),
            "Cannot create the database localhost:" + fresh + ": only a local file can be created");
  const auto noScript = folder.Path() / "none.sql";
  EXPECT_EQ(
      MessageOf([&] { CreateDatabase(LocalSettings(fresh), noScript); }),
      "Cannot create the database " + fresh + ": cannot read the script " + noScript.string());
  EXPECT_FALSE(std::filesystem::exists(fresh));
  std::ifstream kept(existing);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep me");
}

TEST(CreateDatabase, AFailingStatementIsNamedAndLeavesNoFile) {
  TempFolder folder;
  const auto script = folder.Path() / "broken.sql";
  WriteFile(script, "create table A (X integer);\n\ncreate table A (Y integer);\n");
  const auto path = folder.Path() / "broken.fdb";

  const std::string message = MessageOf([&] { CreateDatabase(LocalSettings(path), script); });
  EXPECT_TRUE(message.starts_with("Cannot create the database " + path.string() + ": line 3 of " +
                                  script.string() + " failed: "))
      << message;
  EXPECT_NE(message.find("Table A already exists"), std::string::npos) << message;
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A statement without a terminator is reported at the line where it starts, and no database file
// is left behind.
TEST(CreateDatabase, AnUnterminatedScriptCreatesNothing) {
  TempFolder folder;
  const auto script = folder.Path() / "open.sql";
  WriteFile(script, "create table A (X integer)");
  const auto path = folder.Path() / "open.fdb";
  EXPECT_EQ(MessageOf([&] { CreateDatabase(LocalSettings(path), script); }),
            "Cannot create the database " + path.string() + ": " + script.string() +
                ": The statement at line 1 has no terminator \";\"");
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace olvenar::testing
