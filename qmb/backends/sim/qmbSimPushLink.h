// One accepted link of a phone's Object Push server. What the client sends goes to the phone's OBEX
// session or, when the phone forwards, to the upstream server; what comes back waits out the
// phone's delay before it goes to the client.
#pragma once

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "backends/sim/qmbSimOBEXSession.h"
#include "backends/sim/qmbSimScenario.h"
#include "core/qmbFd.h"

namespace qmb {

class TqmbSimPushLink {
 public:
  using Clock = std::chrono::steady_clock;

  // A forwarding link connects to its upstream server here; when that fails the link is finished at
  // once.
  TqmbSimPushLink(const TqmbSimPush& push, TqmbFd client);

  // Appends the descriptors to wait on with the events wanted now; Service takes the results in the
  // same order.
  void Watch(std::vector<pollfd>& fds, Clock::time_point now) const;
  void Service(const pollfd* results, Clock::time_point now);
  // When the next delayed answer is due, if one waits.
  std::optional<Clock::time_point> NextDue() const;
  bool Finished() const { return finished_; }

 private:
  struct Answer {
    Clock::time_point Due;
    TqmbSimBytes Bytes;
    std::size_t Sent = 0;
  };

  bool MayReadClient() const;
  void ReadClient(Clock::time_point now);
  void ReadUpstream(Clock::time_point now, bool hungUp);
  void Queue(TqmbSimBytes bytes, Clock::time_point now);
  void FlushAnswers(Clock::time_point now);
  void FlushUpstream();

  const TqmbSimPush& push_;
  TqmbFd client_;
  TqmbFd upstream_;
  std::optional<TqmbSimOBEXSession> session_;
  std::deque<Answer> answers_;
  std::size_t queuedBytes_ = 0;
  TqmbSimBytes toUpstream_;
  std::uint64_t received_ = 0;
  bool upstreamClosed_ = false;
  bool finished_ = false;
};

}  // namespace qmb
