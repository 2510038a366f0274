// A connection's link: the worker thread that opens it where opening blocks, and the descriptor it
// opened. Once the link is open the owner thread reads and writes the descriptor itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <thread>

namespace qmb {

class TqmbLinkWorker {
 public:
  using Body = std::function<void(TqmbLinkWorker& worker, std::stop_token stop)>;

  TqmbLinkWorker() = default;
  ~TqmbLinkWorker();
  TqmbLinkWorker(const TqmbLinkWorker&) = delete;
  TqmbLinkWorker& operator=(const TqmbLinkWorker&) = delete;

  void Start(Body body);
  // Asks the thread to stop, waits for it without limit and closes the descriptor.
  void Stop();

  // The link's descriptor; the worker hands it over before it reports the connect result.
  void SetFd(int fd) { fd_.store(fd); }
  int Fd() const { return fd_.load(); }

 private:
  std::atomic<int> fd_{-1};
  std::jthread thread_;
};

// Writes every byte to a descriptor, waiting while it is full: false on failure or when one wait
// exceeds 30000 ms.
bool qmbWriteAll(int fd, const std::uint8_t* data, std::size_t size);

}  // namespace qmb
