// The Object Push servers of an installed air's phones, shared by its radios.
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "backends/sim/qmbSimPushServer.h"
#include "backends/sim/qmbSimScenario.h"
#include "core/qmbFd.h"

namespace qmb {

class TqmbSimPushServers {
 public:
  // Starts a server for every phone that has one and does not refuse links. Raises qmbEScenario
  // when the servers would need more files than the process may open.
  explicit TqmbSimPushServers(const std::vector<TqmbSimPhoneProfile>& phones);

  // A socket connected to the phone's server; invalid when it has none or the servers stopped.
  TqmbFd Connect(std::size_t phoneIndex);
  // Closes the phone's open links, as a phone that walks out of range does.
  void DropLinks(std::size_t phoneIndex);
  // Stops every server; later links fail.
  void Stop();

 private:
  std::mutex mutex_;
  // By phone index; empty where a phone has no server.
  std::vector<std::unique_ptr<TqmbSimPushServer>> servers_;
};

}  // namespace qmb
