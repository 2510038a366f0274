/*
 * A single worker thread polls the listener, an eventfd and both sockets of each link. Cut and the
 * destructor write to the eventfd so that a poll blocked with no timeout returns and sees the cut
 * flag or the stop request. Each accepted client is paired with a new connection to the target
 * port, and bytes are copied both ways until either side ends. While cut, each round closes every
 * link and closes new clients at once.
 */
#include "LoopbackProxyFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace olvenar::testing {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  // Port 0 lets the kernel pick a free port, as the constructor does.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

int ConnectTo(std::uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_in address = Loopback(port);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

LoopbackProxy::LoopbackProxy(std::uint16_t target)
    : target_(target),
      listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      wake_(eventfd(0, EFD_CLOEXEC)) {
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  // getsockname reads back the port the kernel chose for Port().
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("the proxy cannot listen on the loopback address");
  port_ = ntohs(address.sin_port);
  // The thread starts last, after listener_ and port_ are ready.
  thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

LoopbackProxy::~LoopbackProxy() {
  thread_.request_stop();
  const std::uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
  thread_.join();
  // Links are closed after the join, so no two threads touch links_.
  CloseAll();
  close(listener_);
  close(wake_);
}

void LoopbackProxy::Cut() {
  cut_ = true;
  const std::uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

void LoopbackProxy::Serve(std::stop_token stop) {
  while (!stop.stop_requested()) {
    // The list is rebuilt every round. Index 0 is the listener and 1 the eventfd; links_[k] sits
    // at 2k+2 and 2k+3, so index 4 maps to links_[1].
    std::vector<pollfd> watched{{listener_, POLLIN, 0}, {wake_, POLLIN, 0}};
    for (const auto& [client, server] : links_) {
      watched.push_back({client, POLLIN, 0});
      watched.push_back({server, POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), -1) < 0) continue;
    if (watched[1].revents != 0) {
      std::uint64_t count = 0;
      (void)!read(wake_, &count, sizeof count);
    }
    // Restore may come any moment: this round works with one answer.
    const bool cut = cut_;
    if (cut) CloseAll();
    // Accept runs after CloseAll, so a client that arrives during a cut is closed as well.
    if (watched[0].revents != 0) Accept(cut);
    // In a cut round links_ was cleared and the indexes no longer match, so forwarding is skipped.
    for (std::size_t index = 2; !cut && index < watched.size(); index += 2) {
      auto& [client, server] = links_[index / 2 - 1];
      // A side with no events counts as open. If the client side fails, the server side is not
      // read.
      const bool open = (watched[index].revents == 0 || Forward(client, server)) &&
                        (watched[index + 1].revents == 0 || Forward(server, client));
      if (!open) {
        close(client);
        close(server);
        // Dead links are marked and erased only after the loop, so the indexes stay aligned with
        // watched.
        client = server = -1;
      }
    }
    std::erase_if(links_, [](const auto& link) { return link.first < 0; });
  }
}

void LoopbackProxy::Accept(bool cut) {
  const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return;
  const int server = cut ? -1 : ConnectTo(target_);
  if (server < 0) {
    close(client);
    return;
  }
  links_.emplace_back(client, server);
}

bool LoopbackProxy::Forward(int from, int to) {
  std::array<char, 65536> buffer{};
  const ssize_t received = read(from, buffer.data(), buffer.size());
  if (received <= 0) return false;
  // write can send fewer bytes than asked, so it repeats until all received bytes are passed on.
  for (ssize_t sent = 0; sent < received;) {
    const ssize_t written =
        write(to, buffer.data() + sent, static_cast<std::size_t>(received - sent));
    if (written <= 0) return false;
    sent += written;
  }
  return true;
}

void LoopbackProxy::CloseAll() {
  for (const auto& [client, server] : links_) {
    close(client);
    close(server);
  }
  links_.clear();
}

}  // namespace olvenar::testing
