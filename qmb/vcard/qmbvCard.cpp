/*
 * Reads and writes vCard text as lists of lines. TqmbvCards splits a line list into BEGIN:VCARD to
 * END:VCARD blocks, and each TqmbvCard hands a private copy of its block to five sections, which
 * pass it on to their records. Each record parses its property with TqmbPropertyParser and copies
 * values by position. Saving goes back through EncodeProperty or plain NAME:value lines and skips
 * records whose fields are all empty. Loading and saving visit the sections in the same order, and
 * saving wraps the output in BEGIN, VERSION:2.1 and END lines.
 */
#include "vcard/qmbvCard.h"

#include <algorithm>
#include <fstream>
#include <istream>
#include <iterator>
#include <ostream>

#include "vcard/qmbvCardText.h"

namespace qmb {

// Bit i of an address-type set stands for name i; TypesNamed and TypeSuffix both rely on this
// order.
const std::array<const char*, 6> qmbAddressTypeNames = {"DOM",    "INTL", "POSTAL",
                                                        "PARCEL", "HOME", "WORK"};
const std::array<const char*, 13> qmbPhoneTypeNames = {"PREF", "WORK", "HOME",  "VOICE", "FAX",
                                                       "MSG",  "CELL", "PAGER", "BBS",   "MODEM",
                                                       "CAR",  "ISDN", "VIDEO"};
// Indexed by TqmbEmailRec::Kind rather than used as bits; index 0 is the empty name.
const std::array<const char*, 13> qmbEmailTypeNames = {
    "",        "AOL",     "APPLELINK",  "ATTMAIL", "CIS", "EWORLD", "INTERNET",
    "IBMMAIL", "MCIMAIL", "POWERSHARE", "PRODIGY", "TLX", "X400"};

namespace {

bool SameText(const std::string& a, const std::string& b) {
  return qmbvCardUpper(a) == qmbvCardUpper(b);
}

bool HasParam(const std::vector<std::string>& params, const char* name) {
  return std::any_of(params.begin(), params.end(),
                     [&](const std::string& param) { return SameText(param, name); });
}

// The set of every table type named among params.
template <typename Set, std::size_t N>
Set TypesNamed(const std::vector<std::string>& params, const std::array<const char*, N>& names) {
  // Example: phone params {"HOME", "fax"} match case-insensitively and set bits 2 and 4, giving
  // 0x14.
  Set types = 0;
  for (std::size_t bit = 0; bit < N; ++bit) {
    if (HasParam(params, names[bit])) types = static_cast<Set>(types | (1u << bit));
  }
  return types;
}

// ";" and the name of each type in the set, in table order.
template <typename Set, std::size_t N>
std::string TypeSuffix(Set types, const std::array<const char*, N>& names) {
  std::string suffix;
  for (std::size_t bit = 0; bit < N; ++bit) {
    // With 0x14 and the phone table this gives ";HOME;FAX"; bits at or past N are never read.
    if (types & (1u << bit)) suffix += std::string(";") + names[bit];
  }
  return suffix;
}

// The parser's values by position, empty past the last one.
std::string ValueAt(const TqmbPropertyParser& parser, std::size_t index) {
  // Missing trailing values read as empty, so a short property leaves later fields blank instead
  // of failing.
  return index < parser.Values.size() ? parser.Values[index] : std::string();
}

// Parses name once and gives its first value.
std::string ParseFirstValue(TqmbvCardLines& working, const char* name) {
  TqmbPropertyParser parser(working);
  parser.Parse(name);
  return ValueAt(parser, 0);
}

bool AnyNotEmpty(std::initializer_list<const std::string*> texts) {
  return std::any_of(texts.begin(), texts.end(), [](const std::string* t) { return !t->empty(); });
}

// Adds a property whose text may hold CR LF soft breaks as one line per piece.
void AddProperty(TqmbvCardLines& lines, const std::string& property) {
  // Example: "A\r\nB" adds "A" and "B". Text with no break adds one line, and a trailing break
  // adds an empty last line.
  std::size_t start = 0;
  for (std::size_t end; (end = property.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(property.substr(start, end - start));
  }
  lines.push_back(property.substr(start));
}

void AddEncoded(TqmbvCardLines& lines, const char* name, const std::string& value) {
  // An empty value adds nothing, so an empty TITLE or ROLE is not written.
  if (!value.empty()) AddProperty(lines, EncodeProperty(name, {value}));
}

}  // namespace

// Resets every field by assigning a default-constructed record; each Clear below works the same
// way.
void TqmbCompanyRec::Clear() {
  *this = TqmbCompanyRec();
}

void TqmbCompanyRec::LoadFromStrings(TqmbvCardLines& working) {
  TqmbPropertyParser parser(working);
  parser.Parse("ORG");
  Name = ValueAt(parser, 0);
  // ORG's first value becomes Name and its second Department; further values are ignored.
  Department = ValueAt(parser, 1);
}

void TqmbCompanyRec::SaveToStrings(TqmbvCardLines& lines) const {
  // Written only when at least one of the two is set, and then as both values of one ORG property.
  if (AnyNotEmpty({&Name, &Department}))
    AddProperty(lines, EncodeProperty("ORG", {Name, Department}));
}

void TqmbBusinessInfo::Clear() {
  *this = TqmbBusinessInfo();
}

void TqmbBusinessInfo::LoadFromStrings(TqmbvCardLines& working) {
  Company.LoadFromStrings(working);
  Title = ParseFirstValue(working, "TITLE");
  Role = ParseFirstValue(working, "ROLE");
}

void TqmbBusinessInfo::SaveToStrings(TqmbvCardLines& lines) const {
  Company.SaveToStrings(lines);
  AddEncoded(lines, "TITLE", Title);
  AddEncoded(lines, "ROLE", Role);
}

void TqmbAddressRec::Clear() {
  *this = TqmbAddressRec();
}

void TqmbAddressRec::LoadFromStrings(TqmbvCardLines& working) {
  TqmbPropertyParser parser(working);
  parser.Parse("ADR");
  std::string* fields[] = {&PostOfficeBox, &ExtendedAddress, &Street, &Locality,
                           &Region,        &PostalCode,      &Country};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = ValueAt(parser, i);
  AddressTypes = TypesNamed<TqmbAddressTypes>(parser.Params, qmbAddressTypeNames);
}

void TqmbAddressRec::SaveToStrings(TqmbvCardLines& lines) const {
  // Address types alone are not enough: with every field empty nothing is written, so the types
  // are not saved.
  if (!AnyNotEmpty(
          {&PostOfficeBox, &ExtendedAddress, &Street, &Locality, &Region, &PostalCode, &Country})) {
    return;
  }
  AddProperty(lines, EncodeProperty("ADR" + TypeSuffix(AddressTypes, qmbAddressTypeNames),
                                    {PostOfficeBox, ExtendedAddress, Street, Locality, Region,
                                     PostalCode, Country}));
}

void TqmbDeliveryInfo::Clear() {
  *this = TqmbDeliveryInfo();
}

void TqmbDeliveryInfo::LoadFromStrings(TqmbvCardLines& working) {
  // Address and Address2 both parse ADR from the same working lines, Address first; saving keeps
  // that order.
  Address.LoadFromStrings(working);
  Address2.LoadFromStrings(working);
}

void TqmbDeliveryInfo::SaveToStrings(TqmbvCardLines& lines) const {
  Address.SaveToStrings(lines);
  Address2.SaveToStrings(lines);
}

void TqmbExplanatoryInfo::Clear() {
  *this = TqmbExplanatoryInfo();
}

void TqmbExplanatoryInfo::LoadFromStrings(TqmbvCardLines& working) {
  TqmbPropertyParser parser(working);
  parser.Parse("NOTE");
  // Every NOTE value is kept, one element each, unlike the other properties, which keep only
  // chosen positions.
  Note = parser.Values;
  Url = ParseFirstValue(working, "URL");
  // Url and Url2 each make a separate URL parse of working, in this order.
  Url2 = ParseFirstValue(working, "URL");
}

void TqmbExplanatoryInfo::SaveToStrings(TqmbvCardLines& lines) const {
  if (!Note.empty()) {
    std::string value;
    for (const std::string& line : Note)
      value += line + "\r\n";
    AddProperty(lines, EncodeProperty("NOTE", {value}));
  }
  if (!Url.empty()) lines.push_back("URL:" + Url);
  if (!Url2.empty()) lines.push_back("URL:" + Url2);
}

void TqmbNameRec::Clear() {
  *this = TqmbNameRec();
}

void TqmbNameRec::LoadFromStrings(TqmbvCardLines& working) {
  TqmbPropertyParser parser(working);
  parser.Parse("N");
  std::string* fields[] = {&FamilyName, &GivenName, &AdditionalNames, &Prefix, &Suffix};
  for (std::size_t i = 0; i < std::size(fields); ++i)
    *fields[i] = ValueAt(parser, i);
}

void TqmbNameRec::SaveToStrings(TqmbvCardLines& lines) const {
  if (!AnyNotEmpty({&FamilyName, &GivenName, &AdditionalNames, &Prefix, &Suffix})) return;
  AddProperty(lines, EncodeProperty("N", {FamilyName, GivenName, AdditionalNames, Prefix, Suffix}));
}

void TqmbIdentification::Clear() {
  *this = TqmbIdentification();
}

void TqmbIdentification::LoadFromStrings(TqmbvCardLines& working) {
  Name.LoadFromStrings(working);
  FormattedName = ParseFirstValue(working, "FN");
}

void TqmbIdentification::SaveToStrings(TqmbvCardLines& lines) const {
  // FN is written before N, the reverse of the load order.
  AddEncoded(lines, "FN", FormattedName);
  Name.SaveToStrings(lines);
}

void TqmbEmailRec::Clear() {
  *this = TqmbEmailRec();
}

void TqmbEmailRec::LoadFromStrings(TqmbvCardLines& working) {
  TqmbPropertyParser parser(working);
  parser.Parse("EMAIL");
  Address = ValueAt(parser, 0);
  Kind = 0;
  // With no parameters, Kind stays 0.
  if (parser.Params.empty()) return;
  // Params[0] is left out. Every later parameter is compared with the whole table, so the last
  // match in table order wins: params {"x", "INTERNET", "AOL"} give 6, not 1.
  const std::vector<std::string> types(parser.Params.begin() + 1, parser.Params.end());
  for (std::size_t kind = 0; kind < qmbEmailTypeNames.size(); ++kind) {
    if (HasParam(types, qmbEmailTypeNames[kind])) Kind = static_cast<std::uint8_t>(kind);
  }
}

void TqmbEmailRec::SaveToStrings(TqmbvCardLines& lines) const {
  if (Address.empty()) return;
  // A Kind past the table writes an empty type name.
  const char* type = Kind < qmbEmailTypeNames.size() ? qmbEmailTypeNames[Kind] : "";
  lines.push_back(std::string("EMAIL;") + type + ":" + Address);
}

void TqmbPhoneRec::Clear() {
  *this = TqmbPhoneRec();
}

void TqmbPhoneRec::LoadFromStrings(TqmbvCardLines& working) {
  TqmbPropertyParser parser(working);
  parser.Parse("TEL");
  Number = ValueAt(parser, 0);
  Kinds = TypesNamed<TqmbPhoneKinds>(parser.Params, qmbPhoneTypeNames);
}

void TqmbPhoneRec::SaveToStrings(TqmbvCardLines& lines) const {
  // Example: Kinds 0x14 and number 123 write TEL;HOME;FAX:123.
  if (!Number.empty()) lines.push_back("TEL" + TypeSuffix(Kinds, qmbPhoneTypeNames) + ":" + Number);
}

void TqmbTelecomInfo::Clear() {
  *this = TqmbTelecomInfo();
}

void TqmbTelecomInfo::LoadFromStrings(TqmbvCardLines& working) {
  // Email is loaded before Email2, and Phone before Phone2 and Phone3, the same order
  // SaveToStrings uses.
  for (TqmbEmailRec* email : {&Email, &Email2})
    email->LoadFromStrings(working);
  for (TqmbPhoneRec* phone : {&Phone, &Phone2, &Phone3})
    phone->LoadFromStrings(working);
}

void TqmbTelecomInfo::SaveToStrings(TqmbvCardLines& lines) const {
  for (const TqmbEmailRec* email : {&Email, &Email2})
    email->SaveToStrings(lines);
  for (const TqmbPhoneRec* phone : {&Phone, &Phone2, &Phone3})
    phone->SaveToStrings(lines);
}

void TqmbvCard::Clear() {
  *this = TqmbvCard();
}

void TqmbvCard::LoadFromStrings(const TqmbvCardLines& lines) {
  // Clearing first means a property absent from lines leaves its field at the default, not at a
  // previously loaded value.
  Clear();
  // The sections get this copy by non-const reference, so whatever the parsers do to it never
  // reaches the caller's lines.
  TqmbvCardLines working = lines;
  BusinessInfo.LoadFromStrings(working);
  DeliveryInfo.LoadFromStrings(working);
  ExplanatoryInfo.LoadFromStrings(working);
  Identification.LoadFromStrings(working);
  TelecomInfo.LoadFromStrings(working);
}

void TqmbvCard::LoadFromStream(std::istream& stream) {
  // The whole stream is read to its end before it is split into lines.
  std::string bytes(std::istreambuf_iterator<char>(stream), {});
  LoadFromStrings(qmbvCardTextLines(bytes));
}

void TqmbvCard::SaveToStrings(TqmbvCardLines& lines) const {
  lines.push_back("BEGIN:VCARD");
  lines.push_back("VERSION:2.1");
  BusinessInfo.SaveToStrings(lines);
  DeliveryInfo.SaveToStrings(lines);
  ExplanatoryInfo.SaveToStrings(lines);
  Identification.SaveToStrings(lines);
  TelecomInfo.SaveToStrings(lines);
  lines.push_back("END:VCARD");
}

void TqmbvCard::SaveToStream(std::ostream& stream) const {
  TqmbvCardLines lines;
  SaveToStrings(lines);
  // Each line, the last included, ends in CR LF.
  for (const std::string& line : lines)
    stream << line << "\r\n";
}

TqmbvCard& TqmbvCards::Items(std::size_t index) const {
  if (index >= items_.size()) {
    throw qmbEIndexOutOfBounds("Index out of bounds (" + std::to_string(index) + ").");
  }
  return *items_[index];
}

void TqmbvCards::LoadFromFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened throws qmbEvCardFormat; its bytes are read unchanged in binary
  // mode.
  if (!file) throw qmbEvCardFormat("Cannot open file \"" + path + "\".");
  std::string bytes(std::istreambuf_iterator<char>(file), {});
  LoadFromStrings(qmbvCardTextLines(bytes));
}

void TqmbvCards::LoadFromStrings(const TqmbvCardLines& lines) {
  // Cards loaded earlier are dropped first.
  Clear();
  TqmbvCardLines collected;
  bool collecting = false;
  for (const std::string& line : lines) {
    // BEGIN and END must make up the whole line, compared case-insensitively; lines outside a
    // block are skipped.
    if (!collecting && qmbvCardUpper(line) == "BEGIN:VCARD") collecting = true;
    if (!collecting) continue;
    // A block's lines, BEGIN and END included, go to its card; a second BEGIN inside a block is
    // kept as an ordinary line.
    collected.push_back(line);
    if (qmbvCardUpper(line) != "END:VCARD") continue;
    // Only an END line turns the collected block into a card, so a final block with no END is
    // never loaded.
    auto card = std::make_unique<TqmbvCard>();
    card->LoadFromStrings(collected);
    items_.push_back(std::move(card));
    collected.clear();
    collecting = false;
  }
}

}  // namespace qmb
