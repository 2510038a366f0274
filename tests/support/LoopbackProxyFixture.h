// A TCP proxy from a free port of the loopback address to another local port, which a test cuts
// and restores: a cut ends every open connection and refuses new ones, as a server that stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace olvenar::testing {

class LoopbackProxy {
 public:
  explicit LoopbackProxy(std::uint16_t target);
  ~LoopbackProxy();
  LoopbackProxy(const LoopbackProxy&) = delete;
  LoopbackProxy& operator=(const LoopbackProxy&) = delete;

  std::uint16_t Port() const { return port_; }
  void Cut();
  void Restore() { cut_ = false; }

 private:
  void Serve(std::stop_token stop);
  // A cut proxy takes the connection only to end it.
  void Accept(bool cut);
  // Passes what one side sent to the other; false when that side is gone.
  static bool Forward(int from, int to);
  void CloseAll();

  std::uint16_t target_;
  int listener_ = -1;
  int wake_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> cut_ = false;
  // Client and server socket of each connection passed on; touched by the proxy's thread only.
  std::vector<std::pair<int, int>> links_;
  std::jthread thread_;
};

}  // namespace olvenar::testing
