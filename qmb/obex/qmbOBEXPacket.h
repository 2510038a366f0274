// The OBEX frame: opcodes, header identifiers, response codes, a packet builder
// and a bounds-checked reader of the headers a response carries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "obex/qmbOBEXText.h"

namespace qmb {

// Request opcodes; 0x80 is the final bit.
constexpr std::uint8_t QMB_OBEX_FINAL = 0x80;
constexpr std::uint8_t QMB_OBEX_CONNECT = 0x80;
constexpr std::uint8_t QMB_OBEX_DISCONNECT = 0x81;
constexpr std::uint8_t QMB_OBEX_PUT = 0x02;
constexpr std::uint8_t QMB_OBEX_GET = 0x83;
constexpr std::uint8_t QMB_OBEX_SETPATH = 0x85;
constexpr std::uint8_t QMB_OBEX_ABORT = 0xFF;

// Header identifiers; the two high bits give the encoding.
constexpr std::uint8_t QMB_OBEX_HI_NAME = 0x01;
constexpr std::uint8_t QMB_OBEX_HI_TYPE = 0x42;
constexpr std::uint8_t QMB_OBEX_HI_TARGET = 0x46;
constexpr std::uint8_t QMB_OBEX_HI_BODY = 0x48;
constexpr std::uint8_t QMB_OBEX_HI_END_OF_BODY = 0x49;
constexpr std::uint8_t QMB_OBEX_HI_WHO = 0x4A;
constexpr std::uint8_t QMB_OBEX_HI_APP_PARAMETERS = 0x4C;
constexpr std::uint8_t QMB_OBEX_HI_LENGTH = 0xC3;
constexpr std::uint8_t QMB_OBEX_HI_CONNECTION_ID = 0xCB;

constexpr std::uint8_t QMB_OBEX_ENCODING_MASK = 0xC0;
constexpr std::uint8_t QMB_OBEX_ENCODING_TEXT = 0x00;
constexpr std::uint8_t QMB_OBEX_ENCODING_BYTES = 0x40;
constexpr std::uint8_t QMB_OBEX_ENCODING_BYTE = 0x80;
constexpr std::uint8_t QMB_OBEX_ENCODING_INT = 0xC0;

constexpr std::uint8_t QMB_OBEX_RSP_CONTINUE = 0x90;
constexpr std::uint8_t QMB_OBEX_RSP_SUCCESS = 0xA0;

constexpr std::uint8_t QMB_OBEX_VERSION = 0x10;
// Opcode or response code and the 16-bit length that counts the whole packet.
constexpr std::size_t QMB_OBEX_FRAME_SIZE = 3;
constexpr std::size_t QMB_OBEX_MAX_PACKET = 0xFFFF;

// The library's result code for an OBEX response code.
std::int32_t qmbOBEXResult(std::uint8_t responseCode);

// Builds one packet; the length field is filled in by Finish.
class TqmbOBEXPacket {
 public:
  explicit TqmbOBEXPacket(std::uint8_t opcode);
  // Builds in a buffer that held an earlier packet, so that its memory serves
  // again.
  TqmbOBEXPacket(std::uint8_t opcode, TqmbBytes&& reused);

  // Raw fields that follow the frame (CONNECT's version, flags and size,
  // SETPATH's flags).
  TqmbOBEXPacket& Byte(std::uint8_t value);
  TqmbOBEXPacket& Word(std::uint16_t value);
  // A text or byte-sequence header: identifier, 16-bit length of the whole
  // header, payload.
  TqmbOBEXPacket& Sequence(std::uint8_t id, std::span<const std::uint8_t> payload);
  // A byte-sequence header with room for count payload bytes, which the caller
  // fills in the finished packet.
  TqmbOBEXPacket& Room(std::uint8_t id, std::size_t count);
  // A four-byte header.
  TqmbOBEXPacket& Int(std::uint8_t id, std::uint32_t value);

  // The packet, or nothing when it would not fit a 16-bit length.
  std::optional<TqmbBytes> Finish();

 private:
  TqmbBytes bytes_;
};

// One header of a received packet; Data points into the packet.
struct TqmbOBEXHeader {
  std::uint8_t Id = 0;
  std::span<const std::uint8_t> Data;  // text and byte-sequence payloads
  std::uint32_t Value = 0;             // one- and four-byte values
};

// Walks the headers of a packet from an offset; stops at the first header that
// does not fit.
class TqmbOBEXHeaderReader {
 public:
  TqmbOBEXHeaderReader(std::span<const std::uint8_t> packet, std::size_t offset);
  bool Next(TqmbOBEXHeader& header);

 private:
  std::span<const std::uint8_t> packet_;
  std::size_t at_;
};

// The packet length a buffer announces, once at least the frame has arrived.
// Lengths below the frame size count as the frame alone, so a broken peer
// cannot stall the reader.
std::optional<std::size_t> qmbOBEXPacketLength(std::span<const std::uint8_t> buffer);

}  // namespace qmb
