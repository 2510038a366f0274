// What a connection shares with its worker thread: the received bytes, the link's descriptor and
// the stop event the worker waits on beside it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/qmbFd.h"
#include "core/qmbSink.h"

namespace qmb {

// Bytes a worker read and the owner has not taken yet. Appends are dropped unless the connection
// accepts them, which it does only while connected.
class TqmbReceiveBuffer {
 public:
  void SetAccepting(bool accepting);
  // False when the bytes were dropped.
  bool Append(const std::uint8_t* data, std::size_t size);
  std::vector<std::uint8_t> Take();
  void Clear();

 private:
  std::mutex lock_;
  bool accepting_ = false;
  std::vector<std::uint8_t> bytes_;
};

// A connection's worker thread, its stop event and the descriptor of the link it opened. The
// descriptor is closed by Stop, after the thread has ended.
class TqmbLinkWorker {
 public:
  using Body = std::function<void(TqmbLinkWorker& worker, std::stop_token stop)>;

  TqmbLinkWorker();
  ~TqmbLinkWorker();
  TqmbLinkWorker(const TqmbLinkWorker&) = delete;
  TqmbLinkWorker& operator=(const TqmbLinkWorker&) = delete;

  // False when the stop event could not be made.
  bool Valid() const { return stopFd_.Valid(); }
  void Start(Body body);
  // Sets the stop event, waits for the thread without limit and closes the descriptor.
  void Stop();

  // The link's descriptor; the worker hands it over before it reports the connect result.
  void SetFd(int fd) { fd_.store(fd); }
  int Fd() const { return fd_.load(); }

  // Reads until stopped, appending each read of up to readSize bytes and posting
  // QMB_CONNECTION_DATA. The remote closing the link or a failed wait posts
  // QMB_CONNECTION_LINK_GONE; a stream link then ends the loop, a serial line keeps it waiting
  // for the stop event.
  enum LinkKind { lkStream, lkSerial };
  void ReadLoop(LinkKind kind, std::size_t readSize, TqmbReceiveBuffer& received,
                const TqmbSinkPtr& sink);
  // Waits for the stop event alone.
  void WaitForStop() const;

 private:
  TqmbFd stopFd_;
  std::atomic<int> fd_{-1};
  std::jthread thread_;
};

// Writes every byte to a descriptor, waiting while it is full: false on failure or when one wait
// exceeds 30000 ms.
bool qmbWriteAll(int fd, const std::uint8_t* data, std::size_t size);

}  // namespace qmb
