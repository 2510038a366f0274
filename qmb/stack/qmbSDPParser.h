// Service Discovery Protocol attribute lists: a flat parser into service records, and the rule
// that turns one record into a TqmbBluetoothService.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/qmbObject.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

constexpr std::uint16_t QMB_SDP_ATTR_SERVICE_RECORD_HANDLE = 0x0000;
constexpr std::uint16_t QMB_SDP_ATTR_SERVICE_CLASS_ID_LIST = 0x0001;
constexpr std::uint16_t QMB_SDP_ATTR_PROTOCOL_DESCRIPTOR_LIST = 0x0004;
constexpr std::uint16_t QMB_SDP_ATTR_LANGUAGE_BASE_ATTRIBUTE_ID_LIST = 0x0006;
constexpr std::uint16_t QMB_SDP_ATTR_PROFILE_DESCRIPTOR_LIST = 0x0009;
constexpr std::uint16_t QMB_SDP_ATTR_SERVICE_NAME = 0x0100;
constexpr std::uint16_t QMB_SDP_ATTR_SERVICE_DESCRIPTION = 0x0101;

// The IANA character set number of UTF-8, as a language base list writes it.
constexpr std::uint16_t QMB_SDP_ENCODING_UTF8 = 106;

// One leaf data element: its type descriptor and its value bytes as they were on the wire.
class TqmbSDPElement : public TObject {
 public:
  std::uint8_t ElementType = 0;
  std::uint32_t Size = 0;
  std::vector<std::uint8_t> Data;

  // Big-endian readers of the first one, two or four value bytes. When Data is shorter they read
  // the bytes that exist (a one-byte value read as a word is that byte; no bytes read as 0), so a
  // small integer element keeps its numeric value whatever reader is used.
  std::uint8_t AsByte() const;
  std::uint16_t AsWord() const;
  std::uint32_t AsCardinal() const;

 private:
  std::uint32_t LeadingNumber(std::size_t maxBytes) const;
};

// An owning list whose Add appends a new, empty item.
template <typename T>
class TqmbSDPList : public TqmbOwnedList<T> {
 public:
  T* Add() { return this->Items(this->Append(std::make_unique<T>())); }
};

using TqmbSDPAttributeElements = TqmbSDPList<TqmbSDPElement>;

// An attribute and the leaves of its value in wire order, sequence headers dropped.
class TqmbSDPAttribute : public TObject {
 public:
  std::uint16_t Id = 0;
  TqmbSDPAttributeElements Elements;
};

using TqmbSDPAttributes = TqmbSDPList<TqmbSDPAttribute>;

class TqmbSDPServiceRecord : public TObject {
 public:
  TqmbSDPAttributes Attributes;
  std::uint32_t Handle = 0;

  // The first attribute with this ID, or nullptr.
  TqmbSDPAttribute* FindAttribute(std::uint16_t id) const;
};

using TqmbSDPServiceRecords = TqmbSDPList<TqmbSDPServiceRecord>;

// Parses the buffer during construction and keeps no reference to it. Malformed data raises
// nothing: every attribute ID 0 opens a record, attributes before the first one are dropped, and
// the parse ends where a header, length, ID, handle or value would run past the buffer, keeping
// what was read. A record whose handle is cut off is not kept, nor is a leaf whose value is cut
// off (its Size would promise bytes that do not exist); an attribute cut off inside its value
// keeps the leaves read before the cut.
class TqmbSDPParser : public TObject {
 public:
  TqmbSDPParser(const std::uint8_t* buffer, std::size_t count);

  const TqmbSDPServiceRecords& Records() const { return records_; }

 private:
  TqmbSDPServiceRecords records_;
};

// Fills service from one record: class UUID, channel, name, description and handle. Returns false,
// leaving service untouched, when the record has no class list to take the UUID from or its class
// element is not a 2-, 4- or 16-byte UUID. Texts come out as UTF-8 with trailing NUL bytes
// dropped, since they are shown to users.
bool qmbServiceFromRecord(const TqmbSDPServiceRecord& record, TqmbBluetoothService& service);

}  // namespace qmb
