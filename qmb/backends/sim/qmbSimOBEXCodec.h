// The server side of OBEX as a simulated phone speaks it: requests are framed and their headers
// read; responses are built. Kept apart from the library's client code on purpose, so that each
// side checks the other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qmb {

using TqmbSimBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t QMB_SIM_OBEX_FINAL = 0x80;
constexpr std::uint8_t QMB_SIM_OBEX_CONNECT = 0x80;
constexpr std::uint8_t QMB_SIM_OBEX_DISCONNECT = 0x81;
constexpr std::uint8_t QMB_SIM_OBEX_PUT = 0x02;
constexpr std::uint8_t QMB_SIM_OBEX_ABORT = 0xFF;

constexpr std::uint8_t QMB_SIM_OBEX_CONTINUE = 0x90;
constexpr std::uint8_t QMB_SIM_OBEX_SUCCESS = 0xA0;
constexpr std::uint8_t QMB_SIM_OBEX_BAD_REQUEST = 0xC0;
constexpr std::uint8_t QMB_SIM_OBEX_ENTITY_TOO_LARGE = 0xCD;
constexpr std::uint8_t QMB_SIM_OBEX_INTERNAL_ERROR = 0xD0;
constexpr std::uint8_t QMB_SIM_OBEX_NOT_IMPLEMENTED = 0xD1;

constexpr std::uint8_t QMB_SIM_OBEX_NAME = 0x01;
constexpr std::uint8_t QMB_SIM_OBEX_BODY = 0x48;
constexpr std::uint8_t QMB_SIM_OBEX_END_OF_BODY = 0x49;

// Every packet starts with its opcode or response code and a 16-bit big-endian length that counts
// the whole packet.
constexpr std::size_t QMB_SIM_OBEX_PREFIX = 3;
// A CONNECT request adds version, flags and the client's maximum packet length.
constexpr std::size_t QMB_SIM_OBEX_CONNECT_PREFIX = 7;
constexpr std::uint8_t QMB_SIM_OBEX_VERSION = 0x10;

// Cuts a byte stream into packets; it keeps only the unfinished packet at the stream's end.
class TqmbSimOBEXFramer {
 public:
  // Appends received bytes and moves every finished packet to packets, in order. False when a
  // length field is below 3: the stream cannot be framed any more.
  bool Take(std::span<const std::uint8_t> bytes, std::vector<TqmbSimBytes>& packets);

 private:
  TqmbSimBytes pending_;
};

struct TqmbSimOBEXHeader {
  std::uint8_t Id = 0;
  // Text and byte-sequence headers: the bytes after the length field; one- and four-byte headers:
  // the value bytes.
  std::span<const std::uint8_t> Payload;
};

// The headers of a packet from offset on; nullopt when one runs past the packet's end.
std::optional<std::vector<TqmbSimOBEXHeader>> qmbSimOBEXHeaders(
    std::span<const std::uint8_t> packet, std::size_t offset);

// A Name header's payload (UTF-16 big-endian, ending with a zero character) as UTF-8 without that
// terminator; nullopt when the payload is not UTF-16.
std::optional<std::string> qmbSimOBEXNameText(std::span<const std::uint8_t> payload);

// A response without headers.
TqmbSimBytes qmbSimOBEXResponse(std::uint8_t code);
// The answer to CONNECT: code, OBEX 1.0, no flags, the largest packet this side takes.
TqmbSimBytes qmbSimOBEXConnectResponse(std::uint8_t code, std::uint16_t maxPacket);

}  // namespace qmb
