// A file descriptor the simulated air owns: closed when it goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace qmb {

class TqmbSimFd {
 public:
  TqmbSimFd() = default;
  explicit TqmbSimFd(int fd) : fd_(fd) {}
  ~TqmbSimFd() { Reset(); }
  // The source is left at -1, so its destructor closes nothing.
  TqmbSimFd(TqmbSimFd&& other) noexcept : fd_(other.Release()) {}
  TqmbSimFd& operator=(TqmbSimFd&& other) noexcept {
    // Without this check, self-assignment would close the descriptor it is about to keep.
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  TqmbSimFd(const TqmbSimFd&) = delete;
  TqmbSimFd& operator=(const TqmbSimFd&) = delete;

  int Get() const { return fd_; }
  // Descriptor 0 counts as valid; only negative values mean none.
  bool Valid() const { return fd_ >= 0; }
  int Release() { return std::exchange(fd_, -1); }
  void Reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace qmb
