#include "connections/internal/qmbConnectionWorker.h"

#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace qmb {

namespace {

constexpr int kWriteWaitMs = 30000;

}  // namespace

TqmbLinkWorker::~TqmbLinkWorker() {
  Stop();
}

void TqmbLinkWorker::Start(Body body) {
  thread_ = std::jthread([this, body = std::move(body)](std::stop_token stop) {
    // Named, so that a profile or a thread list tells the link's work from the rest.
    pthread_setname_np(pthread_self(), "qmb-link");
    body(*this, stop);
  });
}

void TqmbLinkWorker::Stop() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
  const int fd = fd_.exchange(-1);
  if (fd >= 0) close(fd);
}

bool qmbWriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // Sockets must not raise SIGPIPE when the peer has gone; other descriptors take write().
    ssize_t sent = send(fd, data, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == ENOTSOCK) sent = write(fd, data, size);
    if (sent > 0) {
      data += sent;
      size -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd out{fd, POLLOUT, 0};
      if (poll(&out, 1, kWriteWaitMs) <= 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

}  // namespace qmb
