// One contact card in vCard 2.1 form, its writer and reader, and the list of every card of a file.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "vcard/qmbvCardParser.h"

namespace qmb {

// Type names by position: the bit number in a set, or the value of an e-mail Kind.
extern const std::array<const char*, 6> qmbAddressTypeNames;
extern const std::array<const char*, 13> qmbPhoneTypeNames;
extern const std::array<const char*, 13> qmbEmailTypeNames;

// Bit n stands for qmbAddressTypeNames[n].
using TqmbAddressTypes = std::uint8_t;
// Bit n stands for qmbPhoneTypeNames[n].
using TqmbPhoneKinds = std::uint16_t;

// Each record and group reads its properties out of a working copy of a card's lines (taking out
// what it read) and appends its own lines when saved.

struct TqmbCompanyRec {
  std::string Department;
  std::string Name;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbBusinessInfo {
  TqmbCompanyRec Company;
  std::string Role;
  std::string Title;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbAddressRec {
  TqmbAddressTypes AddressTypes = 0;
  std::string Country;
  std::string ExtendedAddress;
  std::string Locality;
  std::string PostOfficeBox;
  std::string PostalCode;
  std::string Region;
  std::string Street;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbDeliveryInfo {
  TqmbAddressRec Address;
  TqmbAddressRec Address2;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbExplanatoryInfo {
  std::vector<std::string> Note;
  std::string Url;
  std::string Url2;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbNameRec {
  std::string AdditionalNames;
  std::string FamilyName;
  std::string GivenName;
  std::string Prefix;
  std::string Suffix;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbIdentification {
  std::string FormattedName;
  TqmbNameRec Name;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbEmailRec {
  std::string Address;
  std::uint8_t Kind = 0;  // position in qmbEmailTypeNames

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbPhoneRec {
  TqmbPhoneKinds Kinds = 0;
  std::string Number;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbTelecomInfo {
  TqmbEmailRec Email;
  TqmbEmailRec Email2;
  TqmbPhoneRec Phone;
  TqmbPhoneRec Phone2;
  TqmbPhoneRec Phone3;

  void Clear();
  void LoadFromStrings(TqmbvCardLines& working);
  void SaveToStrings(TqmbvCardLines& lines) const;
};

struct TqmbvCard {
  TqmbBusinessInfo BusinessInfo;
  TqmbDeliveryInfo DeliveryInfo;
  TqmbExplanatoryInfo ExplanatoryInfo;
  TqmbIdentification Identification;
  TqmbTelecomInfo TelecomInfo;

  void Clear();
  // Clears, then reads from a copy of lines. Raises qmbEvCardFormat for a malformed
  // quoted-printable value.
  void LoadFromStrings(const TqmbvCardLines& lines);
  // Reads the stream's bytes as text lines (see qmbvCardTextLines), then LoadFromStrings.
  void LoadFromStream(std::istream& stream);
  // Appends the card's lines, from "BEGIN:VCARD" to "END:VCARD".
  void SaveToStrings(TqmbvCardLines& lines) const;
  // Writes the lines of SaveToStrings as UTF-8, each followed by CR LF, without a byte-order mark.
  void SaveToStream(std::ostream& stream) const;
};

class TqmbvCards {
 public:
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  // Raises qmbEIndexOutOfBounds for an index past the end.
  TqmbvCard& Items(std::size_t index) const;

  // Reads the file's bytes as text lines, then LoadFromStrings. Raises qmbEvCardFormat when the
  // file cannot be read.
  void LoadFromFile(const std::string& path);
  // Every card from a "BEGIN:VCARD" line to the next "END:VCARD" line; lines outside cards and a
  // card without an end are dropped.
  void LoadFromStrings(const TqmbvCardLines& lines);

 private:
  std::vector<std::unique_ptr<TqmbvCard>> items_;
};

}  // namespace qmb
