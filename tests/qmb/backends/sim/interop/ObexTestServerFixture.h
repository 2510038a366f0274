// obex_test from openobex-apps as an OBEX server over TCP port 650, receiving into a folder: code
// nobody here wrote, to check the library's OBEX against.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>

namespace olvenar::testing {

constexpr std::uint16_t kObexTestPort = 650;

// Whether a local TCP port, over IPv4 or IPv6, has a socket in one of the given states of the
// kernel's tables (0A listening, 06 time-wait).
inline bool TcpPortInState(std::uint16_t port, std::initializer_list<const char*> states) {
  char wanted[8];
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::ifstream lines(table);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string slot, local, remote, state;
      fields >> slot >> local >> remote >> state;
      if (local.size() <= 5 || local.substr(local.size() - 5) != wanted) continue;
      for (const char* one : states) {
        if (state == one) return true;
      }
    }
  }
  return false;
}

constexpr const char* kTcpListen = "0A";
constexpr const char* kTcpTimeWait = "06";

inline std::string ObexTestProgram() {
  for (const char* folder : {"/usr/bin", "/usr/local/bin"}) {
    const auto program = std::filesystem::path(folder) / "obex_test";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return {};
}

class ObexTestServer {
 public:
  // Starts obex_test -i in folder and puts it in server mode; Listening() tells whether it came
  // up.
  explicit ObexTestServer(const std::filesystem::path& folder) {
    int input[2];
    if (pipe2(input, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    const std::string log = (folder.parent_path() / "obex_test.log").string();
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    const std::string program = ObexTestProgram();
    char* const argv[] = {const_cast<char*>("obex_test"), const_cast<char*>("-i"), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    input_ = input[1];
    // "s" switches the interactive program to serving.
    if (pid_ > 0 && write(input_, "s\n", 2) == 2) WaitListening();
  }

  ~ObexTestServer() {
    if (input_ >= 0) close(input_);
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  ObexTestServer(const ObexTestServer&) = delete;
  ObexTestServer& operator=(const ObexTestServer&) = delete;

  bool Listening() const { return listening_; }

 private:
  void WaitListening() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(listening_ = TcpPortInState(kObexTestPort, {kTcpListen})) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  bool listening_ = false;
};

}  // namespace olvenar::testing
