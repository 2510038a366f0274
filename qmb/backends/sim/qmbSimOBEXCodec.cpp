/*
 * Frames an OBEX byte stream into packets, splits a packet into headers, decodes Name text, and
 * builds response packets. The framer holds the bytes of the packet not yet complete between
 * calls. The headers returned point into the packet they were read from, so that packet must
 * outlive them. A header's length follows from the top two bits of its identifier: one-byte and
 * four-byte values have fixed sizes, and text and byte sequences carry a length.
 */
#include "backends/sim/qmbSimOBEXCodec.h"

#include <iconv.h>

#include <memory>

namespace qmb {

namespace {

std::uint16_t bigEndian16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

// How many bytes a header's identifier says it takes, with its identifier; nullopt when its length
// field is cut off or below its own size.
std::optional<std::size_t> headerSize(std::span<const std::uint8_t> rest) {
  // 0x80: identifier and one value byte; 0xC0: identifier and four value bytes; 0x00 and 0x40: a
  // 16-bit length that counts the whole header.
  switch (rest[0] & 0xC0) {
    case 0x80:
      return 2;
    case 0xC0:
      return 5;
    default:
      if (rest.size() < QMB_SIM_OBEX_PREFIX) return std::nullopt;
      const std::size_t size = bigEndian16(&rest[1]);
      // A length below 3 would not even cover its own prefix, and a length of 0 would never
      // advance the caller.
      if (size < QMB_SIM_OBEX_PREFIX) return std::nullopt;
      return size;
  }
}

struct IconvClose {
  void operator()(iconv_t converter) const { iconv_close(converter); }
};

}  // namespace

bool TqmbSimOBEXFramer::Take(std::span<const std::uint8_t> bytes,
                             std::vector<TqmbSimBytes>& packets) {
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::size_t start = 0;
  bool framed = true;
  // Example: 10 pending bytes whose first length field is 7 give one packet; the 3 bytes left are
  // checked as the next prefix.
  while (pending_.size() - start >= QMB_SIM_OBEX_PREFIX) {
    const std::size_t length = bigEndian16(&pending_[start + 1]);
    // Packets completed before the bad length are still handed out; the bytes from the bad one on
    // stay pending.
    if (length < QMB_SIM_OBEX_PREFIX) {
      framed = false;
      break;
    }
    if (pending_.size() - start < length) break;
    const auto first = pending_.begin() + static_cast<std::ptrdiff_t>(start);
    packets.emplace_back(first, first + static_cast<std::ptrdiff_t>(length));
    start += length;
  }
  // Consumed bytes are erased once, after the loop, not once per packet.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start));
  return framed;
}

std::optional<std::vector<TqmbSimOBEXHeader>> qmbSimOBEXHeaders(
    std::span<const std::uint8_t> packet, std::size_t offset) {
  std::vector<TqmbSimOBEXHeader> headers;
  while (offset < packet.size()) {
    const auto rest = packet.subspan(offset);
    const auto size = headerSize(rest);
    // The fixed sizes of 2 and 5 are checked against the bytes left only here.
    if (!size || *size > rest.size()) return std::nullopt;
    // Example: Name header 0x01 0x00 0x0B with eight payload bytes has size 11 and a payload of 8
    // bytes after the 3-byte prefix.
    const std::size_t skip = (rest[0] & 0x80) != 0 ? 1 : QMB_SIM_OBEX_PREFIX;
    headers.push_back(TqmbSimOBEXHeader{rest[0], rest.subspan(skip, *size - skip)});
    offset += *size;
  }
  return headers;
}

std::optional<std::string> qmbSimOBEXNameText(std::span<const std::uint8_t> payload) {
  if (payload.size() % 2 != 0) return std::nullopt;
  std::size_t units = payload.size() / 2;
  // Only one trailing zero unit is dropped; an empty payload converts to an empty string.
  if (units > 0 && payload[2 * units - 2] == 0 && payload[2 * units - 1] == 0) --units;
  const std::unique_ptr<void, IconvClose> converter(iconv_open("UTF-8", "UTF-16BE"));
  if (converter.get() == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Each UTF-16 unit becomes at most three UTF-8 bytes.
  std::string text(units * 3, '\0');
  char* in = const_cast<char*>(reinterpret_cast<const char*>(payload.data()));
  // A surrogate pair takes two units and gives four UTF-8 bytes, within the six reserved for it.
  std::size_t inLeft = units * 2;
  char* out = text.data();
  std::size_t outLeft = text.size();
  // Input left over after the call also means the payload did not convert whole.
  if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
      inLeft != 0) {
    return std::nullopt;
  }
  text.resize(text.size() - outLeft);
  return text;
}

TqmbSimBytes qmbSimOBEXResponse(std::uint8_t code) {
  // Three bytes: the code and a length of 3.
  return {code, 0x00, static_cast<std::uint8_t>(QMB_SIM_OBEX_PREFIX)};
}

TqmbSimBytes qmbSimOBEXConnectResponse(std::uint8_t code, std::uint16_t maxPacket) {
  // Example: maxPacket 0x2000 gives 7 bytes ending in 0x20 0x00.
  return {code,
          0x00,
          static_cast<std::uint8_t>(QMB_SIM_OBEX_CONNECT_PREFIX),
          QMB_SIM_OBEX_VERSION,
          0x00,
          static_cast<std::uint8_t>(maxPacket >> 8),
          static_cast<std::uint8_t>(maxPacket & 0xFF)};
}

}  // namespace qmb
