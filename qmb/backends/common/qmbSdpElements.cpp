/*
 * Encodes SDP data elements into byte vectors. Each element starts with a header byte that holds
 * the type in its high five bits and a size index in its low three. Fixed-size elements follow it
 * with a big-endian value. Text and sequences follow it with a size field as wide as their length
 * needs, then their contents. Sequences take elements that are already encoded, so they nest to
 * any depth.
 */
#include "backends/common/qmbSdpElements.h"

#include <stdexcept>

namespace qmb {

namespace {

// Type descriptors, already shifted into the high five bits of the header byte.
constexpr std::uint8_t kUnsigned = 1 << 3;
constexpr std::uint8_t kUuid = 3 << 3;
constexpr std::uint8_t kText = 4 << 3;
constexpr std::uint8_t kSequence = 6 << 3;
// Size indexes of the low three bits.
constexpr std::uint8_t kOneByte = 0, kTwoBytes = 1, kFourBytes = 2, kSixteenBytes = 4;
constexpr std::uint8_t kSize8 = 5, kSize16 = 6, kSize32 = 7;

// Writes the low `bytes` bytes of value, most significant first. Example: 0x1234 with 2 gives 0x12
// 0x34; higher bits beyond `bytes` are dropped.
void appendBigEndian(TqmbSdpElement& out, std::uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// The header of a variable-size element: the smallest size field that holds the contents' size.
TqmbSdpElement sizedHeader(std::uint8_t type, std::size_t size) {
  TqmbSdpElement header;
  // Example: a 300-byte content gets header (type | 6) followed by 0x01 0x2C.
  if (size <= 0xFF) {
    header.push_back(type | kSize8);
    appendBigEndian(header, static_cast<std::uint32_t>(size), 1);
  } else if (size <= 0xFFFF) {
    header.push_back(type | kSize16);
    appendBigEndian(header, static_cast<std::uint32_t>(size), 2);
  } else {
    header.push_back(type | kSize32);
    appendBigEndian(header, static_cast<std::uint32_t>(size), 4);
  }
  return header;
}

TqmbSdpElement fixed(std::uint8_t type, std::uint8_t sizeIndex, std::uint32_t value, int bytes) {
  // Example: qmbSdpUint16(0x1234) gives 0x09 0x12 0x34, where 0x09 is type 1 << 3 with size index
  // 1.
  TqmbSdpElement element{static_cast<std::uint8_t>(type | sizeIndex)};
  appendBigEndian(element, value, bytes);
  return element;
}

}  // namespace

TqmbSdpElement qmbSdpUint8(std::uint8_t value) {
  return fixed(kUnsigned, kOneByte, value, 1);
}

TqmbSdpElement qmbSdpUint16(std::uint16_t value) {
  return fixed(kUnsigned, kTwoBytes, value, 2);
}

TqmbSdpElement qmbSdpUint32(std::uint32_t value) {
  return fixed(kUnsigned, kFourBytes, value, 4);
}

int qmbSdpUuidBits(const TqmbGuid& uuid) {
  // A UUID that differs from the base UUID only in D1 counts as a short one; D1 then picks 16 or
  // 32 bits.
  TqmbGuid base = uuid;
  base.D1 = 0;
  if (base != QMB_BLUETOOTH_BASE_UUID) return 128;
  return uuid.D1 <= 0xFFFF ? 16 : 32;
}

TqmbSdpElement qmbSdpUuid(const TqmbGuid& uuid) {
  switch (qmbSdpUuidBits(uuid)) {
    case 16:
      return fixed(kUuid, kTwoBytes, uuid.D1, 2);
    case 32:
      return fixed(kUuid, kFourBytes, uuid.D1, 4);
    default: {
      // The 128-bit form carries all sixteen bytes in the order qmbGuidToBytes gives them.
      TqmbSdpElement element{kUuid | kSixteenBytes};
      const auto bytes = qmbGuidToBytes(uuid);
      element.insert(element.end(), bytes.begin(), bytes.end());
      return element;
    }
  }
}

TqmbSdpElement qmbSdpText(const std::string& text) {
  // Checked here, so sizedHeader's 32-bit branch is never reached for text.
  if (text.size() > 0xFFFF) throw std::length_error("An SDP text holds at most 65535 bytes.");
  TqmbSdpElement element = sizedHeader(kText, text.size());
  element.insert(element.end(), text.begin(), text.end());
  return element;
}

TqmbSdpElement qmbSdpSequence(const std::vector<TqmbSdpElement>& items) {
  // The header needs the total encoded size of all items before any of them is copied.
  std::size_t size = 0;
  for (const TqmbSdpElement& item : items)
    size += item.size();
  TqmbSdpElement element = sizedHeader(kSequence, size);
  element.reserve(element.size() + size);
  for (const TqmbSdpElement& item : items)
    element.insert(element.end(), item.begin(), item.end());
  return element;
}

}  // namespace qmb
