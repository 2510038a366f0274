/*
 * Encodes and decodes OBEX packets. TqmbOBEXPacket appends big-endian fields and headers after the
 * three-byte frame and writes the total length only in Finish; TqmbOBEXHeaderReader walks a
 * received packet's headers by their encoding bits; qmbOBEXPacketLength tells a receive loop how
 * many bytes the next packet needs; qmbOBEXResult maps response codes to the library's result
 * codes.
 */
#include "obex/qmbOBEXPacket.h"

#include <algorithm>

#include "core/qmbErrors.h"

namespace qmb {

namespace {

// Big-endian 16-bit value at at and at + 1; the caller checks that both bytes exist.
std::uint16_t ReadWord(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

}  // namespace

std::int32_t qmbOBEXResult(std::uint8_t code) {
  // Continue and 0xA0-0xA2 all count as success, so a multi-packet exchange is not ended early by
  // an intermediate answer.
  if (code == QMB_OBEX_RSP_CONTINUE || (code >= 0xA0 && code <= 0xA2)) return QMB_SUCCESS;
  switch (code) {
    case 0xA3:
      return 106;
    case 0xA4:
      return 103;
    case 0xA5:
      return 105;
    case 0xA6:
      return 107;
    case 0xE0:
      return 136;
    case 0xE1:
      return 137;
    default:
      break;
  }
  // Codes in a range map by offset: 0xB2 gives 110, 0xC4 gives 118.
  if (code >= 0xB0 && code <= 0xB5) return 108 + (code - 0xB0);
  if (code >= 0xC0 && code <= 0xD5) return 114 + (code - 0xC0);
  return QMB_OBEX_UNKNOWN_RESPONSE;
}

// The two zero bytes hold the length field until Finish overwrites them.
TqmbOBEXPacket::TqmbOBEXPacket(std::uint8_t opcode) : bytes_{opcode, 0, 0} {}

TqmbOBEXPacket::TqmbOBEXPacket(std::uint8_t opcode, TqmbBytes&& reused)
    : bytes_(std::move(reused)) {
  bytes_.assign({opcode, 0, 0});
}

TqmbOBEXPacket& TqmbOBEXPacket::Byte(std::uint8_t value) {
  bytes_.push_back(value);
  return *this;
}

TqmbOBEXPacket& TqmbOBEXPacket::Word(std::uint16_t value) {
  bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
  return *this;
}

TqmbOBEXPacket& TqmbOBEXPacket::Sequence(std::uint8_t id, std::span<const std::uint8_t> payload) {
  Room(id, payload.size());
  std::copy(payload.begin(), payload.end(),
            bytes_.end() - static_cast<std::ptrdiff_t>(payload.size()));
  return *this;
}

TqmbOBEXPacket& TqmbOBEXPacket::Room(std::uint8_t id, std::size_t count) {
  // A header too long for its length field makes the whole packet too long as
  // well.
  const std::size_t length = QMB_OBEX_FRAME_SIZE + count;
  // With payload 0xFFFF the header length would be 0x10002; it is written as 0xFFFF and Finish
  // then refuses the packet.
  Byte(id).Word(static_cast<std::uint16_t>(std::min(length, QMB_OBEX_MAX_PACKET)));
  bytes_.resize(bytes_.size() + count);
  return *this;
}

TqmbOBEXPacket& TqmbOBEXPacket::Int(std::uint8_t id, std::uint32_t value) {
  Byte(id).Word(static_cast<std::uint16_t>(value >> 16));
  return Word(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Checked before writing the length, since a longer packet cannot be described in two bytes.
// bytes_ is moved out, so the builder holds nothing usable afterwards.
std::optional<TqmbBytes> TqmbOBEXPacket::Finish() {
  if (bytes_.size() > QMB_OBEX_MAX_PACKET) return std::nullopt;
  bytes_[1] = static_cast<std::uint8_t>(bytes_.size() >> 8);
  bytes_[2] = static_cast<std::uint8_t>(bytes_.size() & 0xFF);
  return std::move(bytes_);
}

TqmbOBEXHeaderReader::TqmbOBEXHeaderReader(std::span<const std::uint8_t> packet, std::size_t offset)
    : packet_(packet), at_(offset) {}

bool TqmbOBEXHeaderReader::Next(TqmbOBEXHeader& header) {
  // A failed header leaves at_ unchanged, so every later call fails at the same header as well.
  if (at_ >= packet_.size()) return false;
  const std::size_t left = packet_.size() - at_;
  const std::uint8_t id = packet_[at_];
  std::size_t size = 0;
  header = TqmbOBEXHeader{id};
  switch (id & QMB_OBEX_ENCODING_MASK) {
    case QMB_OBEX_ENCODING_BYTE:
      size = 2;
      if (left < size) return false;
      header.Value = packet_[at_ + 1];
      break;
    case QMB_OBEX_ENCODING_INT:
      size = 5;
      if (left < size) return false;
      // Four-byte value in big-endian order, built from two words.
      header.Value =
          static_cast<std::uint32_t>(ReadWord(packet_, at_ + 1)) << 16 | ReadWord(packet_, at_ + 3);
      break;
    default:
      if (left < QMB_OBEX_FRAME_SIZE) return false;
      size = ReadWord(packet_, at_ + 1);
      // The length counts the identifier and the length field: a header 48 00 05 61 62 gives Data
      // of two bytes; a length below 3 or past the packet's end stops the walk.
      if (size < QMB_OBEX_FRAME_SIZE || size > left) return false;
      header.Data = packet_.subspan(at_ + QMB_OBEX_FRAME_SIZE, size - QMB_OBEX_FRAME_SIZE);
      break;
  }
  at_ += size;
  return true;
}

std::optional<std::size_t> qmbOBEXPacketLength(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < QMB_OBEX_FRAME_SIZE) return std::nullopt;
  // Reads only bytes 1-2, the length; three arrived bytes are enough even when the packet is
  // longer.
  return std::max<std::size_t>(ReadWord(buffer, 1), QMB_OBEX_FRAME_SIZE);
}

}  // namespace qmb
