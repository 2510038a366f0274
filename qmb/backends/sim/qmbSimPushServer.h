// A phone's Object Push server: a real TCP server on loopback, one thread that waits with poll() on
// its listener, its links and a stop event, and answers as the phone's "push" says.
#pragma once

#include <netinet/in.h>

#include <stop_token>
#include <thread>

#include "backends/sim/qmbSimScenario.h"
#include "core/qmbFd.h"

namespace qmb {

class TqmbSimPushServer {
 public:
  // Listens at once on 127.0.0.1, at a port the system picks; raises std::system_error when it
  // cannot.
  explicit TqmbSimPushServer(const TqmbSimPush& push);
  // Stops the thread; open links are closed and unfinished objects dropped.
  ~TqmbSimPushServer();
  TqmbSimPushServer(const TqmbSimPushServer&) = delete;
  TqmbSimPushServer& operator=(const TqmbSimPushServer&) = delete;

  // A new blocking socket connected to this server, or an invalid one.
  TqmbFd Connect() const;
  // Closes every link the server holds, those still waiting to be accepted included; unfinished
  // objects are dropped. Returns at once; the thread closes them.
  void DropLinks();

 private:
  void Serve(std::stop_token stop);
  // The next link waiting on the listener, or an invalid descriptor.
  TqmbFd Accept() const;

  const TqmbSimPush push_;
  sockaddr_in address_{};
  TqmbFd listener_;
  TqmbFd stopEvent_;
  TqmbFd dropEvent_;
  std::jthread thread_;
};

}  // namespace qmb
