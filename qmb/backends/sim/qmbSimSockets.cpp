/*
 * Opens the loopback TCP sockets that carry links to simulated phones: listeners bound to a port
 * the system picks, blocking connections to a known endpoint, and link sockets switched to
 * non-blocking. Each connected or prepared socket has Nagle's delay turned off so that small OBEX
 * packets go out at once.
 */
#include "backends/sim/qmbSimSockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cerrno>
#include <system_error>

namespace qmb {

namespace {

// Up to 16 connections may wait for accept.
constexpr int kBacklog = 16;

void setNoDelay(int fd) {
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

// errno is read here, so this must be called straight after the failing call.
[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

sockaddr_in qmbSimInetAddress(const std::string& host, std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  inet_pton(AF_INET, host.c_str(), &address.sin_addr);
  return address;
}

TqmbFd qmbSimListenOnLoopback(sockaddr_in& bound) {
  // The listener is non-blocking, so accept on it returns at once when nobody is waiting.
  TqmbFd listener(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener.Valid()) fail("simulated phone socket");
  // Port 0 lets the system choose; getsockname then writes the chosen port back into bound.
  bound = qmbSimInetAddress("127.0.0.1", 0);
  socklen_t length = sizeof bound;
  if (bind(listener.Get(), reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0 ||
      listen(listener.Get(), kBacklog) != 0 ||
      getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
    fail("simulated phone listener");
  }
  return listener;
}

TqmbFd qmbSimConnectTcp(const sockaddr_in& address) {
  TqmbFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  // Socket or connect failures give an invalid TqmbFd rather than an exception.
  if (!fd.Valid()) return fd;
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    return TqmbFd();
  }
  setNoDelay(fd.Get());
  return fd;
}

void qmbSimPrepareLinkSocket(int fd) {
  // Keeps the socket's other status flags and only adds O_NONBLOCK.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  setNoDelay(fd);
}

}  // namespace qmb
