// What tests of the simulated phones share: bytes written as hexadecimal text, a temporary
// folder, a raw OBEX link that a test drives byte by byte over a real socket, and a loopback
// server standing for an external OBEX server.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace olvenar::testing {

using Bytes = std::vector<std::uint8_t>;

// "80 00 07" as bytes.
inline Bytes HexBytes(const char* hex) {
  Bytes bytes;
  std::istringstream words(hex);
  unsigned value;
  while (words >> std::hex >> value)
    bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

inline Bytes ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(stream), {});
}

inline void WriteFileBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::ofstream stream(file, std::ios::binary);
  stream.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder, removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "olvenar-sim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a folder");
    path_ = pattern;
  }
  ~TemporaryFolder() { std::filesystem::remove_all(path_); }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // The names of the regular files in a folder below, hidden ones included, sorted.
  std::vector<std::string> Files(const std::filesystem::path& below = {}) const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_ / below, error)) {
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// The client end of a link to a simulated phone; waits are on the wall clock, since the phone's
// server runs on its own thread.
class RawLink {
 public:
  explicit RawLink(int fd) : fd_(fd) {}
  ~RawLink() {
    if (fd_ >= 0) close(fd_);
  }
  RawLink(const RawLink&) = delete;
  RawLink& operator=(const RawLink&) = delete;

  bool Send(const Bytes& bytes) {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }

  // One whole OBEX packet; nullopt when the link closed or nothing whole came within wait.
  std::optional<Bytes> Receive(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (buffer_.size() >= 3) {
        const std::size_t length = buffer_[1] << 8 | buffer_[2];
        if (buffer_.size() >= length) {
          Bytes packet(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
          buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(length));
          return packet;
        }
      }
      if (!ReadSome(deadline)) return std::nullopt;
    }
  }

  // Whether the phone closed the link within wait; bytes that arrive first are kept.
  bool ClosedWithin(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (ReadSome(deadline)) {
    }
    return closed_;
  }

  bool Closed() const { return closed_; }

 private:
  // Reads what is there; false on a close or when the deadline passed.
  bool ReadSome(std::chrono::steady_clock::time_point deadline) {
    if (closed_) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{fd_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
    std::uint8_t chunk[65536];
    const ssize_t count = recv(fd_, chunk, sizeof chunk, 0);
    if (count <= 0) {
      closed_ = true;
      return false;
    }
    buffer_.insert(buffer_.end(), chunk, chunk + count);
    return true;
  }

  int fd_;
  Bytes buffer_;
  bool closed_ = false;
};

// A TCP server on loopback that stands for an external OBEX server.
class Upstream {
 public:
  Upstream() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 4);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Upstream() { close(listener_); }

  std::uint16_t Port() const { return port_; }
  std::unique_ptr<RawLink> Accept() {
    pollfd fd{listener_, POLLIN, 0};
    if (poll(&fd, 1, 10000) != 1) return nullptr;
    return std::make_unique<RawLink>(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
  }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace olvenar::testing
