#include "connections/internal/qmbConnectionWorker.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "connections/qmbConnections.h"

namespace qmb {

namespace {

constexpr int kWriteWaitMs = 30000;

void postLinkGone(const TqmbSinkPtr& sink) {
  sink->Post(TqmbMessage{QMB_CONNECTION_LINK_GONE});
}

}  // namespace

void TqmbReceiveBuffer::SetAccepting(bool accepting) {
  std::lock_guard lock(lock_);
  accepting_ = accepting;
}

bool TqmbReceiveBuffer::Append(const std::uint8_t* data, std::size_t size) {
  std::lock_guard lock(lock_);
  if (!accepting_) return false;
  bytes_.insert(bytes_.end(), data, data + size);
  return true;
}

std::vector<std::uint8_t> TqmbReceiveBuffer::Take() {
  std::lock_guard lock(lock_);
  return std::exchange(bytes_, {});
}

void TqmbReceiveBuffer::Clear() {
  std::lock_guard lock(lock_);
  bytes_.clear();
  bytes_.shrink_to_fit();
}

TqmbLinkWorker::TqmbLinkWorker() : stopFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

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
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopFd_.Get(), &one, sizeof one);
    thread_.join();
  }
  const int fd = fd_.exchange(-1);
  if (fd >= 0) close(fd);
}

void TqmbLinkWorker::WaitForStop() const {
  pollfd stop{stopFd_.Get(), POLLIN, 0};
  while (poll(&stop, 1, -1) < 0 && errno == EINTR) {
  }
}

void TqmbLinkWorker::ReadLoop(LinkKind kind, std::size_t readSize, TqmbReceiveBuffer& received,
                              const TqmbSinkPtr& sink) {
  std::vector<std::uint8_t> chunk(readSize);
  pollfd fds[2] = {{stopFd_.Get(), POLLIN, 0}, {Fd(), POLLIN, 0}};
  for (;;) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents != 0) return;
    const ssize_t count = read(fds[1].fd, chunk.data(), chunk.size());
    if (count > 0) {
      if (received.Append(chunk.data(), static_cast<std::size_t>(count))) {
        sink->Post(TqmbMessage{QMB_CONNECTION_DATA});
      }
      continue;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;
  }
  postLinkGone(sink);
  if (kind == lkSerial) WaitForStop();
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
