// A phone's Object Push server: a real TCP server on loopback, one thread that waits with poll() on
// its listener, its links and a stop event, and answers as the phone's "push" says.
#pragma once

#include <netinet/in.h>

#include <stop_token>
#include <thread>

#include "qmbFd.h"
#include "qmbSimScenario.h"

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

 private:
  void Serve(std::stop_token stop);

  const TqmbSimPush push_;
  sockaddr_in address_{};
  TqmbFd listener_;
  TqmbFd stopEvent_;
  std::jthread thread_;
};

}  // namespace qmb
