// What an OBEX client reads from the responses it receives.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qmb {

struct TqmbOBEXConnectInfo {
  std::uint16_t ServerMaxPacket = 0;
  std::uint32_t ConnectionId = 0;  // 0: none
};

// A successful CONNECT response: the server's maximum packet length and its
// first Connection-Id.
TqmbOBEXConnectInfo qmbOBEXReadConnectResponse(std::span<const std::uint8_t> packet);
// The first Length header of a GET response.
std::optional<std::uint32_t> qmbOBEXFindLength(std::span<const std::uint8_t> packet);
// The payload of the first Body or End-of-Body header of a GET response.
std::optional<std::span<const std::uint8_t>> qmbOBEXFirstBody(std::span<const std::uint8_t> packet);

}  // namespace qmb
