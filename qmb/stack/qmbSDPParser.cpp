#include "stack/qmbSDPParser.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/qmbFuncs.h"

namespace qmb {

std::uint32_t TqmbSDPElement::LeadingNumber(std::size_t maxBytes) const {
  const std::size_t count = std::min(maxBytes, Data.size());
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < count; ++i)
    value = value << 8 | Data[i];
  return value;
}

std::uint8_t TqmbSDPElement::AsByte() const {
  return static_cast<std::uint8_t>(LeadingNumber(1));
}

std::uint16_t TqmbSDPElement::AsWord() const {
  return static_cast<std::uint16_t>(LeadingNumber(2));
}

std::uint32_t TqmbSDPElement::AsCardinal() const {
  return LeadingNumber(4);
}

TqmbSDPAttribute* TqmbSDPServiceRecord::FindAttribute(std::uint16_t id) const {
  for (int i = 0; i < Attributes.Count(); ++i) {
    if (Attributes.Items(i)->Id == id) return Attributes.Items(i);
  }
  return nullptr;
}

namespace {

// An attribute ID is written as an unsigned 16-bit integer element.
constexpr std::uint8_t kAttributeIdHeader = 0x09;
constexpr std::uint8_t kSequence8Header = 0x35;
constexpr std::uint8_t kSequence16Header = 0x36;
constexpr std::uint8_t kNilHeader = 0x00;

// Reads the buffer without ever touching a byte at or past its end.
class TqmbSDPReader {
 public:
  TqmbSDPReader(const std::uint8_t* buffer, std::size_t count) : buffer_(buffer), count_(count) {}

  bool AtEnd() const { return pos_ >= count_; }
  // Stepping may pass the end; the next read then fails.
  void Skip(std::uint64_t bytes) { pos_ += bytes; }

  // True when `bytes` bytes starting `offset` bytes after the position are inside the buffer.
  bool Has(std::uint64_t offset, std::uint64_t bytes) const {
    return pos_ <= count_ && offset <= count_ - pos_ && bytes <= count_ - pos_ - offset;
  }

  // The big-endian number in `bytes` (at most 4) bytes `offset` bytes after the position.
  std::optional<std::uint32_t> Number(std::uint64_t offset, std::uint64_t bytes) const {
    if (!Has(offset, bytes)) return std::nullopt;
    std::uint32_t value = 0;
    for (std::uint64_t i = 0; i < bytes; ++i)
      value = value << 8 | buffer_[pos_ + offset + i];
    return value;
  }

  const std::uint8_t* At(std::uint64_t offset) const { return buffer_ + pos_ + offset; }

 private:
  const std::uint8_t* buffer_;
  std::uint64_t count_;
  std::uint64_t pos_ = 0;
};

// The header of the element at the reader's position: header byte plus length bytes, and the
// number of value bytes that follow them.
struct TqmbSDPElementHeader {
  std::uint8_t Header = 0;
  std::uint64_t HeaderBytes = 0;
  std::uint32_t Size = 0;

  std::int64_t TotalBytes() const { return static_cast<std::int64_t>(HeaderBytes + Size); }
};

std::optional<TqmbSDPElementHeader> ReadElementHeader(const TqmbSDPReader& reader) {
  const auto header = reader.Number(0, 1);
  if (!header) return std::nullopt;
  TqmbSDPElementHeader element;
  element.Header = static_cast<std::uint8_t>(*header);
  element.HeaderBytes = 1;
  const unsigned sizeIndex = element.Header & 0x07;
  if (element.Header == kNilHeader) return element;
  if (sizeIndex <= 4) {
    element.Size = 1u << sizeIndex;
    return element;
  }
  const std::uint64_t lengthBytes = 1u << (sizeIndex - 5);
  const auto length = reader.Number(1, lengthBytes);
  if (!length) return std::nullopt;
  element.HeaderBytes += lengthBytes;
  element.Size = *length;
  return element;
}

// Walks one attribute value, appending its leaves; sequences with an 8- or 16-bit length are
// stepped into, anything else is a leaf. False when the value runs past the buffer.
bool ReadAttributeValue(TqmbSDPReader& reader, TqmbSDPAttributeElements& elements) {
  const auto value = ReadElementHeader(reader);
  if (!value) return false;
  // Malformed nesting can overdraw this; the walk then simply stops.
  std::int64_t remaining = value->TotalBytes();
  while (remaining > 0) {
    const auto leaf = ReadElementHeader(reader);
    if (!leaf) return false;
    if (leaf->Header == kSequence8Header || leaf->Header == kSequence16Header) {
      const int sequenceHeaderBytes = leaf->Header == kSequence8Header ? 2 : 3;
      reader.Skip(sequenceHeaderBytes);
      remaining -= sequenceHeaderBytes;
      continue;
    }
    if (!reader.Has(leaf->HeaderBytes, leaf->Size)) return false;
    TqmbSDPElement* element = elements.Add();
    element->ElementType = static_cast<std::uint8_t>(leaf->Header >> 3);
    element->Size = leaf->Size;
    const std::uint8_t* data = reader.At(leaf->HeaderBytes);
    element->Data.assign(data, data + leaf->Size);
    reader.Skip(static_cast<std::uint64_t>(leaf->TotalBytes()));
    remaining -= leaf->TotalBytes();
  }
  return true;
}

}  // namespace

TqmbSDPParser::TqmbSDPParser(const std::uint8_t* buffer, std::size_t count) {
  TqmbSDPReader reader(buffer, count);
  TqmbSDPServiceRecord* record = nullptr;
  while (!reader.AtEnd()) {
    const auto header = *reader.Number(0, 1);
    if (header != kAttributeIdHeader) {
      // A sequence header: its members are read as they come.
      reader.Skip(header == kSequence8Header ? 2 : 3);
      continue;
    }
    const auto id = reader.Number(1, 2);
    if (!id) return;
    reader.Skip(3);
    if (*id == QMB_SDP_ATTR_SERVICE_RECORD_HANDLE) {
      const auto handle = reader.Number(1, 4);
      if (!handle) return;
      record = records_.Add();
      record->Handle = *handle;
      reader.Skip(5);
      continue;
    }
    // An attribute with no record to join is still walked, to step over its value.
    TqmbSDPAttribute orphan;
    TqmbSDPAttribute* attribute = record != nullptr ? record->Attributes.Add() : &orphan;
    attribute->Id = static_cast<std::uint16_t>(*id);
    if (!ReadAttributeValue(reader, attribute->Elements)) return;
  }
}

namespace {

// The 16-bit value of a UUID element; any other element reads as a number.
std::uint16_t ShortValue(const TqmbSDPElement& element) {
  switch (element.Data.size()) {
    case 4:
      return static_cast<std::uint16_t>(element.AsCardinal());
    case 16:
      return static_cast<std::uint16_t>(element.Data[2] << 8 | element.Data[3]);
    default:
      return element.AsWord();
  }
}

std::optional<TqmbGuid> UuidOf(const TqmbSDPElement& element) {
  switch (element.Data.size()) {
    case 2:
      return qmbShortUuid(element.AsWord());
    case 4:
      return qmbShortUuid(element.AsCardinal());
    case 16:
      return qmbGuidFromBytes(element.Data.data());
    default:
      return std::nullopt;
  }
}

// The profile descriptor list names the service best; the class list may start with the generic
// serial port class, which is passed over when a more specific class follows.
const TqmbSDPElement* ClassElement(const TqmbSDPServiceRecord& record) {
  if (const auto* profiles = record.FindAttribute(QMB_SDP_ATTR_PROFILE_DESCRIPTOR_LIST)) {
    return profiles->Elements.Count() > 0 ? profiles->Elements.Items(0) : nullptr;
  }
  const auto* classes = record.FindAttribute(QMB_SDP_ATTR_SERVICE_CLASS_ID_LIST);
  if (classes == nullptr || classes->Elements.Count() == 0) return nullptr;
  for (int i = 0; i < classes->Elements.Count(); ++i) {
    const TqmbSDPElement* element = classes->Elements.Items(i);
    if (ShortValue(*element) != QMB_UUID16_SERIAL_PORT) return element;
  }
  return classes->Elements.Items(0);
}

std::uint8_t ChannelOf(const TqmbSDPServiceRecord& record) {
  const auto* protocols = record.FindAttribute(QMB_SDP_ATTR_PROTOCOL_DESCRIPTOR_LIST);
  return protocols != nullptr && protocols->Elements.Count() > 2
             ? protocols->Elements.Items(2)->AsByte()
             : 0;
}

bool UsesUtf16(const TqmbSDPServiceRecord& record) {
  const auto* languages = record.FindAttribute(QMB_SDP_ATTR_LANGUAGE_BASE_ATTRIBUTE_ID_LIST);
  return languages != nullptr && languages->Elements.Count() > 1 &&
         ShortValue(*languages->Elements.Items(1)) != QMB_SDP_ENCODING_UTF8;
}

// Little-endian code units; an odd last byte is ignored and an unpaired surrogate becomes U+FFFD.
std::string Utf16LeToUtf8(const std::vector<std::uint8_t>& bytes) {
  const std::size_t units = bytes.size() / 2;
  const auto unitAt = [&bytes](std::size_t i) -> std::uint32_t {
    return static_cast<std::uint32_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  };
  const auto isHigh = [](std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; };
  const auto isLow = [](std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; };
  std::string text;
  for (std::size_t i = 0; i < units; ++i) {
    const std::uint32_t unit = unitAt(i);
    if (isHigh(unit) && i + 1 < units && isLow(unitAt(i + 1))) {
      qmbAppendUtf8(text, 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 1) - 0xDC00));
      ++i;
    } else {
      qmbAppendUtf8(text, isHigh(unit) || isLow(unit) ? 0xFFFD : unit);
    }
  }
  return text;
}

// Element 0 of a text attribute, decoded; empty when the attribute is missing or has no leaf.
std::string TextOf(const TqmbSDPServiceRecord& record, std::uint16_t id, bool utf16) {
  const auto* attribute = record.FindAttribute(id);
  if (attribute == nullptr || attribute->Elements.Count() == 0) return {};
  const auto& bytes = attribute->Elements.Items(0)->Data;
  std::string text = utf16 ? Utf16LeToUtf8(bytes) : std::string(bytes.begin(), bytes.end());
  // Many stacks write the C terminator into the value.
  text.erase(text.find_last_not_of('\0') + 1);
  return text;
}

}  // namespace

bool qmbServiceFromRecord(const TqmbSDPServiceRecord& record, TqmbBluetoothService& service) {
  const TqmbSDPElement* classElement = ClassElement(record);
  if (classElement == nullptr) return false;
  const auto uuid = UuidOf(*classElement);
  if (!uuid) return false;
  const bool utf16 = UsesUtf16(record);
  service.Uuid = *uuid;
  service.Channel = ChannelOf(record);
  service.Name = TextOf(record, QMB_SDP_ATTR_SERVICE_NAME, utf16);
  service.Description = TextOf(record, QMB_SDP_ATTR_SERVICE_DESCRIPTION, utf16);
  service.Handle = record.Handle;
  return true;
}

}  // namespace qmb
