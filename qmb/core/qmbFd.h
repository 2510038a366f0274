// A file descriptor owned by one object: closed when it goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace qmb {

// Moving leaves the source at -1, so a moved-from object closes nothing. Copying is deleted so
// that two objects never close the same descriptor.
class TqmbFd {
 public:
  TqmbFd() = default;
  explicit TqmbFd(int fd) : fd_(fd) {}
  ~TqmbFd() { Reset(); }
  TqmbFd(TqmbFd&& other) noexcept : fd_(other.Release()) {}
  TqmbFd& operator=(TqmbFd&& other) noexcept {
    // Without this check, a self-move would close the descriptor and then store -1.
    if (this != &other) {
      Reset();
      fd_ = other.Release();
    }
    return *this;
  }
  TqmbFd(const TqmbFd&) = delete;
  TqmbFd& operator=(const TqmbFd&) = delete;

  int Get() const { return fd_; }
  // 0 is a valid descriptor; only negative values mean none.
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
