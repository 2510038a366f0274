/*
 * Reads the fields a client needs from OBEX response packets. Each reader walks the packet's
 * headers with TqmbOBEXHeaderReader through the shared FindHeader helper and returns the first
 * match. A CONNECT response has extra fixed fields, so its headers start later than in other
 * responses.
 */
#include "obex/qmbOBEXResponses.h"

#include "obex/qmbOBEXPacket.h"

namespace qmb {

namespace {

// The server's maximum packet length sits big-endian in bytes 5 and 6 of a CONNECT response.
constexpr std::size_t kConnectMaxPacketAt = 5;
// In a CONNECT response, headers begin after the fixed CONNECT fields, at byte 7 instead of
// QMB_OBEX_FRAME_SIZE.
constexpr std::size_t kConnectHeadersAt = 7;

// The first header of the packet, from the frame on, that passes the test.
template <typename Test>
std::optional<TqmbOBEXHeader> FindHeader(std::span<const std::uint8_t> packet, std::size_t from,
                                         Test test) {
  TqmbOBEXHeaderReader reader(packet, from);
  TqmbOBEXHeader header;
  while (reader.Next(header)) {
    if (test(header.Id)) return header;
  }
  return std::nullopt;
}

}  // namespace

TqmbOBEXConnectInfo qmbOBEXReadConnectResponse(std::span<const std::uint8_t> packet) {
  TqmbOBEXConnectInfo info;
  // A packet too short to hold the fixed fields yields zeros for both the packet length and the
  // connection id.
  if (packet.size() < kConnectHeadersAt) return info;
  info.ServerMaxPacket = static_cast<std::uint16_t>(packet[kConnectMaxPacketAt] << 8 |
                                                    packet[kConnectMaxPacketAt + 1]);
  const auto id = FindHeader(packet, kConnectHeadersAt,
                             [](std::uint8_t hi) { return hi == QMB_OBEX_HI_CONNECTION_ID; });
  // With no Connection-Id header, ConnectionId stays 0, which callers read as "none".
  if (id) info.ConnectionId = id->Value;
  return info;
}

std::optional<std::uint32_t> qmbOBEXFindLength(std::span<const std::uint8_t> packet) {
  const auto length = FindHeader(packet, QMB_OBEX_FRAME_SIZE,
                                 [](std::uint8_t hi) { return hi == QMB_OBEX_HI_LENGTH; });
  if (!length) return std::nullopt;
  return length->Value;
}

std::optional<std::span<const std::uint8_t>> qmbOBEXFirstBody(
    std::span<const std::uint8_t> packet) {
  const auto body = FindHeader(packet, QMB_OBEX_FRAME_SIZE, [](std::uint8_t hi) {
    return hi == QMB_OBEX_HI_BODY || hi == QMB_OBEX_HI_END_OF_BODY;
  });
  if (!body) return std::nullopt;
  return body->Data;
}

}  // namespace qmb
