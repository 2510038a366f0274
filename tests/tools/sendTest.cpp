/*
 * Tests olvenar-send's option parser and its result line, then runs the built program as a child
 * process against a simulated air written to a temporary folder. runSend spawns the program with
 * standard output and error merged on one pipe, reads until end of file, waits for the exit status
 * and splits the text into lines. Each phone of the fixture answers a push differently: it accepts
 * into an inbox, answers with an error code, stays silent, refuses, or forwards to a port with no
 * listener. Each test asserts the last status and result lines, the exit code and, for the
 * accepting phone, the bytes that arrived.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "SimWireFixture.h"
#include "core/qmbErrors.h"
#include "sendJob.h"
#include "sendOptions.h"

namespace olvenar::testing {
namespace {

TEST(ParseSendOptions, AcceptsTheOptionsAndFilesAndExplainsMistakes) {
  const struct {
    std::vector<const char*> arguments;
    const char* error;
    int timeout;  // 0: none given
    std::vector<std::string> files;
  } cases[] = {
      {{"--to", "(00:1a:2b:3c:4d:5e)", "a.jpg"}, "", 0, {"a.jpg"}},
      {{"--scenario", "s.json", "--timeout", "5", "a.jpg", "--to", "(00:1A:2B:3C:4D:5E)", "b"},
       "",
       5,
       {"a.jpg", "b"}},
      {{"--to", "(00:1A:2B:3C:4D:5E)"}, "no file to send", 0, {}},
      {{"a.jpg"}, "--to is missing", 0, {}},
      {{"--to", "00:1A:2B:3C:4D:5E", "a.jpg"},
       "--to takes a Bluetooth address such as (00:1A:2B:3C:4D:5E), not 00:1A:2B:3C:4D:5E",
       0,
       {}},
      {{"--to", "(00:1A:2B:3C:4D:5E)", "--timeout", "0", "a.jpg"},
       "--timeout takes a whole number of seconds from 1 to 3600, not 0",
       0,
       {}},
      {{"--to", "(00:1A:2B:3C:4D:5E)", "--timeout", "3601", "a.jpg"},
       "--timeout takes a whole number of seconds from 1 to 3600, not 3601",
       0,
       {}},
      {{"a.jpg", "--to"}, "--to needs a value", 0, {}},
      {{"--radio", "1"}, "unknown option --radio", 0, {}},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"olvenar-send"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    SendOptions options;
    EXPECT_EQ(ParseSendOptions(static_cast<int>(argv.size()), argv.data(), options), c.error);
    if (*c.error != '\0') continue;
    // The lower-case address of the first row comes back upper-case, so every successful row
    // expects the same normalized address.
    EXPECT_EQ(options.To, "(00:1A:2B:3C:4D:5E)");
    EXPECT_EQ(options.TimeoutSeconds.value_or(0), static_cast<std::uint32_t>(c.timeout));
    EXPECT_EQ(options.Files, c.files);
  }
}

TEST(ResultLine, GivesTheCodeAndItsText) {
  EXPECT_EQ(ResultLine(0), "result 0");
  // QMB_OBEX_FORBIDDEN is code 117 and its text follows the number after a space; success is just
  // "result 0" with no text.
  EXPECT_EQ(ResultLine(qmb::QMB_OBEX_FORBIDDEN), "result 117 Forbidden.");
}

struct SendRun {
  int ExitCode = -1;
  std::vector<std::string> Lines;
};

// Runs olvenar-send with its output on a pipe.
SendRun runSend(const std::vector<std::string>& arguments) {
  int output[2];
  if (pipe(output) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output and standard error both go to the one write end, so messages and the result
  // line are read back as one stream.
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
  // The child has no use for the read end, so it is closed there.
  posix_spawn_file_actions_addclose(&actions, output[0]);
  std::vector<char*> argv = {const_cast<char*>(OLVENAR_SEND_PROGRAM)};
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, OLVENAR_SEND_PROGRAM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to close its own write end before reading, or read never sees end of file while
  // that end stays open.
  close(output[1]);
  SendRun run;
  std::string text;
  char chunk[4096];
  for (ssize_t count; (count = read(output[0], chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<std::size_t>(count));
  close(output[0]);
  // If spawning failed there is no child to wait for; ExitCode stays -1 and Lines stays empty.
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal reports -1, the same as one that never started.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    run.Lines.push_back(line);
  return run;
}

// A loopback port that nobody listens on.
std::uint16_t UnusedPort() {
  const Upstream gone;
  return gone.Port();
}

// A scenario beside its phones' inboxes, and a file to send.
class SendToSimulatedPhones : public ::testing::Test {
 protected:
  void SetUp() override {
    scenario = (folder / "phones.json").string();
    std::ofstream(scenario) << R"js({
      "radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"}],
      "phones": [
        {"address": "(00:00:00:00:00:01)", "services": [{"uuid": "0x1105", "channel": 9}],
         "push": {"inbox": "inbox/accepting"}},
        {"address": "(00:00:00:00:00:02)", "services": [{"uuid": "0x1105", "channel": 9}],
         "push": {"mode": "respond", "putResponse": "0xC3"}},
        {"address": "(00:00:00:00:00:03)", "services": [{"uuid": "0x1105", "channel": 9}],
         "push": {"mode": "silent"}},
        {"address": "(00:00:00:00:00:04)", "services": [{"uuid": "0x1105", "channel": 9}],
         "push": {"mode": "refuse"}},
        {"address": "(00:00:00:00:00:05)", "services": [{"uuid": "0x1105", "channel": 9}],
         "push": {"mode": "forward", "forward": "127.0.0.1:)js"
                            << UnusedPort() << R"js("}} ]})js";
    // The fixed seed makes the megabyte of pseudo-random bytes the same on every run; each 32-bit
    // draw is cut down to one char.
    std::mt19937 random(7);
    content.resize(1024 * 1024);
    for (char& byte : content)
      byte = static_cast<char>(random());
    file = (folder / "offer.bin").string();
    // Binary mode writes the bytes exactly as generated, for the comparison with the copy in the
    // inbox.
    std::ofstream(file, std::ios::binary) << content;
  }

  // A default of one second keeps the refusal cases short; the megabyte transfer passes 10
  // instead.
  SendRun Send(const char* phone, const char* timeout = "1") {
    return runSend({"--scenario", scenario, "--timeout", timeout, "--to", phone, file});
  }

  const TemporaryFolder temporary;
  // A reference into temporary, which is declared first and so built first; moving these members
  // around would bind folder to an unbuilt object.
  const std::filesystem::path& folder = temporary.Path();
  std::string scenario;
  std::string file;
  std::string content;
};

TEST_F(SendToSimulatedPhones, AMegabyteArrivesWholeAtAnAcceptingPhone) {
  const SendRun run = Send("(00:00:00:00:00:01)", "10");
  ASSERT_FALSE(run.Lines.empty());
  EXPECT_EQ(run.Lines.back(), "result 0");
  EXPECT_EQ(run.ExitCode, 0);
  // Only the second line and the last are fixed; 1048576 is 1024 × 1024, the size written in
  // SetUp.
  EXPECT_EQ(run.Lines[1], "Sending file... offer.bin (1048576 bytes)");
  EXPECT_EQ(ReadFileBytes(folder / "inbox/accepting/offer.bin"),
            Bytes(content.begin(), content.end()));
}

TEST_F(SendToSimulatedPhones, EveryRefusalEndsWithItsResultLine) {
  const struct {
    const char* phone;
    const char* status;
    const char* result;
  } cases[] = {
      {"(00:00:00:00:00:02)", "Unable to send a file: Forbidden.", "result 117 Forbidden."},
      {"(00:00:00:00:00:03)", "Unable to Connect: Timeout.", "result 43 Timeout."},
      {"(00:00:00:00:00:04)", "Unable to Connect: Connection was rejected by device.",
       "result 46 Connection was rejected by device."},
      // The link opens and closes again at once, before the session answers.
      {"(00:00:00:00:00:05)", "Unable to Connect: Connection was rejected by device.",
       "result 46 Connection was rejected by device."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.phone);
    const SendRun run = Send(c.phone);
    ASSERT_GE(run.Lines.size(), 2u);
    // The status line sits just before the result line; any lines above it are not checked.
    EXPECT_EQ(run.Lines[run.Lines.size() - 2], c.status);
    EXPECT_EQ(run.Lines.back(), c.result);
    // Every nonzero result ends with exit status 1, whatever its code.
    EXPECT_EQ(run.ExitCode, 1);
  }
}

TEST_F(SendToSimulatedPhones, AnEmptyFileShowsItsSizeAsZeroAndIsRefused) {
  const std::string empty = (folder / "empty.bin").string();
  // The temporary stream creates the file with zero length and closes it again at once.
  std::ofstream{empty};
  // /dev/null also reads as zero bytes, and its last path component "null" is the name printed.
  const std::pair<std::string, const char*> files[] = {{empty, "empty.bin"}, {"/dev/null", "null"}};
  for (const auto& [file, name] : files) {
    SCOPED_TRACE(file);
    const SendRun run =
        runSend({"--scenario", scenario, "--timeout", "1", "--to", "(00:00:00:00:00:01)", file});
    // Exactly four lines: the zero-byte file is refused with result 5 right after its Sending
    // line.
    ASSERT_EQ(run.Lines.size(), 4u);
    EXPECT_EQ(run.Lines[1], std::string("Sending file... ") + name + " (0 bytes)");
    EXPECT_EQ(run.Lines[2], "Unable to send a file: Invalid argument.");
    EXPECT_EQ(run.Lines[3], "result 5 Invalid argument.");
    EXPECT_EQ(run.ExitCode, 1);
  }
}

TEST_F(SendToSimulatedPhones, AFileThatCannotBeReadEndsBeforeConnecting) {
  const struct {
    std::string name;
    std::string printed;  // a name cannot forge the result line nor steer the terminal
  } cases[] = {{"gone", "gone"}, {"gone\nresult 0\x1B[2J", "gone\uFFFDresult 0\uFFFD[2J"}};
  for (const auto& c : cases) {
    // No --timeout here, so the default applies; the unreadable file ends the run before any
    // connection, with just two lines.
    const SendRun run = runSend(
        {"--scenario", scenario, "--to", "(00:00:00:00:00:01)", (folder / c.name).string()});
    ASSERT_EQ(run.Lines.size(), 2u);
    EXPECT_EQ(run.Lines[0],
              "Unable to send a file: " + (folder / c.printed).string() + " cannot be read");
    EXPECT_EQ(run.Lines[1], "result 404 File name is not valid or file is not available.");
  }
}

TEST(OlvenarSend, AScenarioWithANumberTooLargeIsRefusedWithAMessage) {
  const TemporaryFolder folder;
  const std::string scenario = (folder.Path() / "huge.json").string();
  // 1e400 is beyond the range of a double, so reading the scenario fails and the program stops
  // with status 2 and one "scenario:" message, before any result line.
  std::ofstream(scenario) << R"js({"timeScale": 1e400, "radios": []})js";
  const SendRun run = runSend({"--scenario", scenario, "--to", "(00:00:00:00:00:01)", "a.jpg"});
  EXPECT_EQ(run.ExitCode, 2);
  ASSERT_EQ(run.Lines.size(), 1u);
  EXPECT_TRUE(run.Lines[0].starts_with("olvenar-send: scenario: ")) << run.Lines[0];
}

}  // namespace
}  // namespace olvenar::testing
