// Campaign databases served by the Firebird server on the loopback address, for the tests that
// need one: make test runs them beside a server of their own (scripts/with-firebird-server.sh),
// whose port is in OLVENAR_DB_SERVER_PORT (3050 without it) and SYSDBA's password in
// OLVENAR_DB_PASSWORD.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DatabaseFixture.h"

namespace olvenar::testing {

using namespace db;

inline std::uint16_t ServerPort() {
  const char* port = std::getenv("OLVENAR_DB_SERVER_PORT");
  return static_cast<std::uint16_t>(port ? std::atoi(port) : 3050);
}

// The server as a login names it: "localhost/PORT".
inline std::string ServerName() {
  return "localhost/" + std::to_string(ServerPort());
}

// Why no server test can run here, or empty when one can.
inline std::string ServerMissing() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(ServerPort());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool answered = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  if (!answered) return "No Firebird server answers on 127.0.0.1:" + std::to_string(ServerPort());
  if (std::getenv("OLVENAR_DB_PASSWORD") == nullptr)
    return "OLVENAR_DB_PASSWORD does not give the server's password";
  return {};
}

// A new campaign database at path, made by the script, that the server, even one running as its
// own user, can open and later remove; the login reaches it through the server.
inline ConnectionSettings ServedDatabase(
    const std::filesystem::path& path,
    const std::filesystem::path& script = OLVENAR_SCHEMA_SCRIPT) {
  CreateDatabase(LocalSettings(path), script);
  using std::filesystem::perms;
  std::filesystem::permissions(path.parent_path(), perms::all);
  std::filesystem::permissions(
      path, perms::owner_all | perms::group_all | perms::others_read | perms::others_write);
  return {ServerName(), path.string(), "SYSDBA", std::getenv("OLVENAR_DB_PASSWORD")};
}

}  // namespace olvenar::testing
