#include "backends/sim/qmbSimPushServer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <list>
#include <optional>
#include <system_error>
#include <vector>

#include "backends/sim/qmbSimPushLink.h"
#include "backends/sim/qmbSimSockets.h"

namespace qmb {

namespace {

// Links beyond this many at once are closed as soon as they are accepted.
constexpr std::size_t kMaxLinks = 8;

using LinkClock = TqmbSimPushLink::Clock;

// How long the listener rests after accept failed for want of descriptors or memory, so that a
// listener that stays readable does not keep the thread spinning.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// Milliseconds until the earliest delayed answer (or earliest, when given) falls due; -1 to wait
// without limit. Answers already due wait for their socket to take them instead.
int pollTimeout(const std::list<TqmbSimPushLink>& links, LinkClock::time_point now,
                std::optional<LinkClock::time_point> earliest) {
  for (const TqmbSimPushLink& link : links) {
    const auto due = link.NextDue();
    if (due && *due > now && (!earliest || *due < *earliest)) earliest = due;
  }
  if (!earliest) return -1;
  if (*earliest <= now) return 0;
  // Rounded up, so that the answer is due when poll returns.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(*earliest - now).count());
}

}  // namespace

TqmbSimPushServer::TqmbSimPushServer(const TqmbSimPush& push)
    : push_(push),
      listener_(qmbSimListenOnLoopback(address_)),
      stopEvent_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      dropEvent_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!stopEvent_.Valid() || !dropEvent_.Valid()) {
    throw std::system_error(errno, std::generic_category(), "simulated phone event");
  }
  thread_ = std::jthread([this](std::stop_token stop) { Serve(stop); });
}

TqmbSimPushServer::~TqmbSimPushServer() {
  thread_.request_stop();
  thread_.join();
}

TqmbFd TqmbSimPushServer::Connect() const {
  return qmbSimConnectTcp(address_);
}

void TqmbSimPushServer::DropLinks() {
  eventfd_write(dropEvent_.Get(), 1);
}

TqmbFd TqmbSimPushServer::Accept() const {
  return TqmbFd(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
}

void TqmbSimPushServer::Serve(std::stop_token stop) {
  const std::stop_callback wake(stop, [this] { eventfd_write(stopEvent_.Get(), 1); });
  std::list<TqmbSimPushLink> links;
  std::vector<pollfd> fds;
  std::vector<std::size_t> firsts;
  std::optional<LinkClock::time_point> acceptPausedUntil;
  while (!stop.stop_requested()) {
    links.remove_if([](const TqmbSimPushLink& link) { return link.Finished(); });
    const auto before = LinkClock::now();
    if (acceptPausedUntil && *acceptPausedUntil <= before) acceptPausedUntil.reset();
    // A negative descriptor is left out by poll().
    fds = {pollfd{stopEvent_.Get(), POLLIN, 0},
           pollfd{acceptPausedUntil ? -1 : listener_.Get(), POLLIN, 0},
           pollfd{dropEvent_.Get(), POLLIN, 0}};
    firsts.clear();
    for (const TqmbSimPushLink& link : links) {
      firsts.push_back(fds.size());
      link.Watch(fds, before);
    }
    if (poll(fds.data(), fds.size(), pollTimeout(links, before, acceptPausedUntil)) < 0 &&
        errno != EINTR)
      return;
    if ((fds[0].revents & POLLIN) != 0) return;

    const auto now = LinkClock::now();
    auto first = firsts.begin();
    for (TqmbSimPushLink& link : links)
      link.Service(&fds[*first++], now);

    if ((fds[2].revents & POLLIN) != 0) {
      eventfd_t ignored;
      eventfd_read(dropEvent_.Get(), &ignored);
      // Links opened before the drop but not accepted yet go too; they go first, so that the
      // drop is over once the accepted links are seen to close.
      while (Accept().Valid()) {
      }
      links.clear();
      continue;
    }

    if ((fds[1].revents & POLLIN) == 0) continue;
    TqmbFd client = Accept();
    if (!client.Valid() && errno != EAGAIN && errno != EINTR && errno != ECONNABORTED) {
      acceptPausedUntil = LinkClock::now() + kAcceptPause;
    }
    if (client.Valid() && links.size() < kMaxLinks) links.emplace_back(push_, std::move(client));
  }
}

}  // namespace qmb
