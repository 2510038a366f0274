/*
 * Relays one accepted client socket of a phone's push server and is driven by poll. Watch lists
 * the client and, while forwarding, the upstream socket, and Service acts on the results in that
 * same order. Client bytes go to the OBEX session, whose answers are queued, or to toUpstream_.
 * Upstream bytes become queued answers, and each answer waits DelayMs before FlushAnswers sends
 * it.
 */
#include "backends/sim/qmbSimPushLink.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "backends/sim/qmbSimSockets.h"

namespace qmb {

namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// Reading stops while this much waits to go on, so a peer that does not read cannot make the phone
// hold more.
constexpr std::size_t kMaxQueued = 256 * 1024;

// EINTR counts with the would-block codes, so an interrupted call is retried on the next poll
// round.
bool wouldBlock() {
  return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

}  // namespace

TqmbSimPushLink::TqmbSimPushLink(const TqmbSimPush& push, TqmbFd client)
    : push_(push), client_(std::move(client)) {
  qmbSimPrepareLinkSocket(client_.Get());
  // Modes other than forward answer through a local OBEX session and never open an upstream
  // socket.
  if (push_.Mode != TqmbSimPushMode::Forward) {
    session_.emplace(push_);
    return;
  }
  upstream_ = qmbSimConnectTcp(qmbSimInetAddress(push_.Forward->Host, push_.Forward->Port));
  if (upstream_.Valid()) {
    qmbSimPrepareLinkSocket(upstream_.Get());
  } else {
    finished_ = true;
  }
}

bool TqmbSimPushLink::MayReadClient() const {
  // With a session the limit applies to queued answers. When forwarding it applies to bytes still
  // waiting to go upstream, so a slow upstream stops client reads.
  return (session_ ? queuedBytes_ : toUpstream_.size()) < kMaxQueued;
}

void TqmbSimPushLink::Watch(std::vector<pollfd>& fds, Clock::time_point now) const {
  short clientEvents = MayReadClient() ? POLLIN : 0;
  // POLLOUT is asked for only once the front answer is due; otherwise poll would return at once on
  // a writable socket while the answer still waits.
  if (!answers_.empty() && answers_.front().Due <= now) clientEvents |= POLLOUT;
  fds.push_back(pollfd{client_.Get(), clientEvents, 0});
  if (!upstream_.Valid()) return;
  short upstreamEvents = queuedBytes_ < kMaxQueued ? POLLIN : 0;
  if (!toUpstream_.empty()) upstreamEvents |= POLLOUT;
  fds.push_back(pollfd{upstream_.Get(), upstreamEvents, 0});
}

std::optional<TqmbSimPushLink::Clock::time_point> TqmbSimPushLink::NextDue() const {
  if (answers_.empty()) return std::nullopt;
  return answers_.front().Due;
}

void TqmbSimPushLink::Service(const pollfd* results, Clock::time_point now) {
  constexpr short kGone = POLLHUP | POLLERR | POLLNVAL;
  const bool watchedUpstream = upstream_.Valid();
  // results[0] is the client and results[1] the upstream, as Watch appended them. The upstream is
  // examined only if it was valid, and therefore watched.
  if ((results[0].revents & kGone) != 0) {
    finished_ = true;
    return;
  }
  if ((results[0].revents & POLLIN) != 0) ReadClient(now);
  if (watchedUpstream && (results[1].revents & (POLLIN | kGone)) != 0) {
    ReadUpstream(now, (results[1].revents & kGone) != 0);
  }
  if (finished_) return;
  FlushUpstream();
  FlushAnswers(now);
  if (upstreamClosed_ && answers_.empty()) finished_ = true;
}

void TqmbSimPushLink::ReadClient(Clock::time_point now) {
  std::size_t wanted = kReadChunk;
  if (push_.DropAfterBytes) {
    // Example: with DropAfterBytes 100 and 90 bytes received, at most 10 bytes are read, so the
    // drop lands exactly on the limit.
    wanted = std::min<std::uint64_t>(wanted, *push_.DropAfterBytes - received_);
  }
  std::array<std::uint8_t, kReadChunk> buffer;
  const ssize_t count = recv(client_.Get(), buffer.data(), wanted, 0);
  if (count < 0 && wouldBlock()) return;
  // A count of 0 means the client closed; any other error also ends the link.
  if (count <= 0) {
    finished_ = true;
    return;
  }
  received_ += static_cast<std::uint64_t>(count);
  const std::span<const std::uint8_t> bytes(buffer.data(), static_cast<std::size_t>(count));
  if (session_) {
    std::vector<TqmbSimBytes> answers;
    if (!session_->Receive(bytes, answers)) finished_ = true;
    for (TqmbSimBytes& answer : answers)
      Queue(std::move(answer), now);
  } else {
    toUpstream_.insert(toUpstream_.end(), bytes.begin(), bytes.end());
  }
  // The phone walks out of range in the middle of whatever it was doing.
  if (push_.DropAfterBytes && received_ >= *push_.DropAfterBytes) finished_ = true;
}

// Once the upstream server has hung up, what it still sent is taken at once, so that its descriptor
// stops being watched; the kernel's socket buffer bounds that rest.
void TqmbSimPushLink::ReadUpstream(Clock::time_point now, bool hungUp) {
  std::array<std::uint8_t, kReadChunk> buffer;
  for (;;) {
    const ssize_t count = recv(upstream_.Get(), buffer.data(), buffer.size(), 0);
    if (count > 0) {
      Queue(TqmbSimBytes(buffer.begin(), buffer.begin() + count), now);
      // While the upstream is alive, reading pauses at the queue limit. Once it has hung up, this
      // loop drains everything that is left.
      if (!hungUp && queuedBytes_ >= kMaxQueued) return;
      continue;
    }
    if (count < 0 && wouldBlock()) return;
    // Zero or a hard error ends the upstream and discards pending client bytes. Service finishes
    // the link once the queued answers are sent.
    upstreamClosed_ = true;
    upstream_.Reset();
    toUpstream_.clear();
    return;
  }
}

void TqmbSimPushLink::Queue(TqmbSimBytes bytes, Clock::time_point now) {
  queuedBytes_ += bytes.size();
  answers_.push_back(Answer{now + std::chrono::milliseconds(push_.DelayMs), std::move(bytes)});
}

void TqmbSimPushLink::FlushAnswers(Clock::time_point now) {
  while (!answers_.empty() && answers_.front().Due <= now) {
    Answer& answer = answers_.front();
    const ssize_t sent = send(client_.Get(), answer.Bytes.data() + answer.Sent,
                              answer.Bytes.size() - answer.Sent, MSG_NOSIGNAL);
    if (sent < 0) {
      if (!wouldBlock()) finished_ = true;
      return;
    }
    answer.Sent += static_cast<std::size_t>(sent);
    // queuedBytes_ counts unsent bytes, so each partial send reduces it. What is left waits for
    // the next POLLOUT.
    queuedBytes_ -= static_cast<std::size_t>(sent);
    if (answer.Sent < answer.Bytes.size()) return;
    answers_.pop_front();
  }
}

void TqmbSimPushLink::FlushUpstream() {
  if (toUpstream_.empty() || !upstream_.Valid()) return;
  const ssize_t sent = send(upstream_.Get(), toUpstream_.data(), toUpstream_.size(), MSG_NOSIGNAL);
  if (sent < 0) {
    if (wouldBlock()) return;
    upstreamClosed_ = true;
    upstream_.Reset();
    toUpstream_.clear();
    return;
  }
  // After a partial send, the unsent tail stays at the front for the next round.
  toUpstream_.erase(toUpstream_.begin(), toUpstream_.begin() + sent);
}

}  // namespace qmb
