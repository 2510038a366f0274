/*
 * Opens an outgoing RFCOMM socket without blocking: it sets the security level, binds to the local
 * address, starts connect and, while that is in progress, polls until it completes or the stop
 * token fires. Each failure maps its errno to a QMB_ code paired with -1. On success the
 * descriptor, switched back to blocking mode, is handed to the result with Release.
 */
#include "backends/bluez/qmbBluezRfcomm.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/rfcomm.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "backends/bluez/qmbBluezAddress.h"
#include "core/qmbErrors.h"
#include "core/qmbFd.h"

namespace qmb {

namespace {

// The result code of a failed connect for its errno.
std::int32_t connectError(int error) {
  // A refused connection or a down host counts as rejection, and a permission error as access
  // denial; any errno not listed gives QMB_UNABLE_CONNECT.
  switch (error) {
    case ECONNREFUSED:
    case EHOSTDOWN:
      return QMB_CONNECTION_REJECTED;
    case ETIMEDOUT:
      return QMB_TIMEOUT;
    case EACCES:
    case EPERM:
      return QMB_ACCESS_DENIED;
    default:
      return QMB_UNABLE_CONNECT;
  }
}

sockaddr_rc rfcommAddress(const TqmbBdAddr& address, std::uint8_t channel) {
  sockaddr_rc result{};
  result.rc_family = AF_BLUETOOTH;
  result.rc_bdaddr = qmbBluezToBdaddr(address);
  result.rc_channel = channel;
  return result;
}

TqmbRfcommLink failure(int error) {
  // -1 stands in place of a socket.
  return {connectError(error), -1};
}

// Waits until the socket finished connecting or a stop is requested; false on a stop.
bool waitConnected(int fd, std::stop_token stop) {
  // A private eventfd lets the stop token interrupt poll; the stop_callback writes to it, at once
  // if a stop was already requested.
  TqmbFd stopFd(eventfd(0, EFD_CLOEXEC));
  if (stopFd.Get() < 0) return false;
  std::stop_callback onStop(stop, [&] { eventfd_write(stopFd.Get(), 1); });
  pollfd fds[2] = {{fd, POLLOUT, 0}, {stopFd.Get(), POLLIN, 0}};
  // Retried after a signal; POLLOUT marks connect finished, whether it succeeded or not.
  while (poll(fds, 2, -1) < 0) {
    if (errno != EINTR) return false;
  }
  // A stop wins even when the socket became ready too.
  return (fds[1].revents & POLLIN) == 0;
}

}  // namespace

TqmbRfcommLink qmbBluezConnectRfcomm(const TqmbBdAddr& local, const TqmbBdAddr& remote,
                                     std::uint8_t channel, bool authenticate, bool encrypt,
                                     std::stop_token stop) {
  TqmbFd socketFd(socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, BTPROTO_RFCOMM));
  const int fd = socketFd.Get();
  if (fd < 0) return failure(errno);

  bt_security security{};
  // Either flag asks for BT_SECURITY_MEDIUM; otherwise LOW.
  security.level = authenticate || encrypt ? BT_SECURITY_MEDIUM : BT_SECURITY_LOW;
  if (setsockopt(fd, SOL_BLUETOOTH, BT_SECURITY, &security, sizeof security) < 0) {
    return failure(errno);
  }
  // Channel 0 in the bind address leaves the local channel to the kernel; the address picks the
  // local adapter.
  const sockaddr_rc source = rfcommAddress(local, 0);
  if (bind(fd, reinterpret_cast<const sockaddr*>(&source), sizeof source) < 0) {
    return failure(errno);
  }
  const sockaddr_rc target = rfcommAddress(remote, channel);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
    if (errno != EINPROGRESS) return failure(errno);
    if (!waitConnected(fd, stop)) return {QMB_CONNECTION_TERMINATED, -1};
    int error = 0;
    socklen_t length = sizeof error;
    // The outcome of a nonblocking connect is read from SO_ERROR once the socket is writable.
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return failure(errno);
    if (error != 0) return failure(error);
  }
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) < 0) return failure(errno);
  return {QMB_SUCCESS, socketFd.Release()};
}

}  // namespace qmb
