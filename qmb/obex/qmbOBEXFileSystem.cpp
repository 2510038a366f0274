/*
 * Turns a folder-listing XML document into owned file-system objects: qmbReadFolderListing parses
 * the text, takes each named child of the listing element and fills name, kind, permissions, size
 * and times through the helpers in the anonymous namespace. A value that cannot be read falls back
 * to a default (no permissions, size 0, the epoch) and does not drop the entry or the listing.
 */
#include "obex/qmbOBEXFileSystem.h"

#include <charconv>

#include "obex/qmbXML.h"

namespace qmb {

namespace {

constexpr std::string_view kListingElement = "folder-listing";
constexpr std::string_view kFolderElement = "FOLDER";
constexpr std::size_t kListingTimeLength = 15;

// Precondition: at + count lies within text, which the caller's length check ensures. Each
// character must be a digit first, because from_chars alone would accept a leading minus sign.
bool ReadNumber(std::string_view text, std::size_t at, std::size_t count, int& value) {
  const char* first = text.data() + at;
  const char* last = first + count;
  for (const char* c = first; c != last; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return std::from_chars(first, last, value).ec == std::errc{};
}

// Changes ASCII letters only; other bytes, including parts of multi-byte characters, stay as they
// are.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Any R, W or D anywhere in the text, in either case, sets its bit; other characters are ignored,
// so "rw" gives 3 and "" gives 0.
std::uint8_t ReadPermissions(const std::string& text) {
  const std::string upper = UpperAscii(text);
  std::uint8_t permissions = 0;
  if (upper.find('R') != std::string::npos) permissions |= QMB_PERMISSION_READ;
  if (upper.find('W') != std::string::npos) permissions |= QMB_PERMISSION_WRITE;
  if (upper.find('D') != std::string::npos) permissions |= QMB_PERMISSION_DELETE;
  return permissions;
}

// The whole text must parse as one integer; trailing characters such as "12kb", an empty text or
// an out-of-range value give 0.
std::int64_t ReadSize(const std::string& text) {
  std::int64_t size = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc{} && end == text.data() + text.size() ? size : 0;
}

// A missing attribute gives the epoch, the same as an unreadable one.
TqmbDateTime TimeOf(const TqmbXMLElement& element, std::string_view attribute) {
  const std::string* text = element.Attribute(attribute);
  return text ? qmbReadListingTime(*text) : TqmbDateTime{};
}

}  // namespace

int TqmbFileSystemObjects::Add(std::unique_ptr<TqmbFileSystemObject> object) {
  if (!object) throw qmbEInvalidArgument("FileSystemObject parameter is not valid.");
  return Append(std::move(object));
}

TqmbDateTime qmbReadListingTime(std::string_view text) {
  using namespace std::chrono;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Fixed positions: year 0-3, month 4-5, day 6-7, hour 9-10, minute 11-12, second 13-14.
  // Characters past the fifteenth, such as a trailing zone letter, are not read.
  if (text.size() < kListingTimeLength || !ReadNumber(text, 0, 4, year) ||
      !ReadNumber(text, 4, 2, month) || !ReadNumber(text, 6, 2, day) ||
      !ReadNumber(text, 9, 2, hour) || !ReadNumber(text, 11, 2, minute) ||
      !ReadNumber(text, 13, 2, second)) {
    return {};
  }
  const year_month_day date{std::chrono::year(year), std::chrono::month(month),
                            std::chrono::day(day)};
  // date.ok() rejects month 13 or day 31 in a 30-day month; year 0000 passes the digit check but
  // is refused here.
  if (year < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return {};
  return sys_days(date) + hours(hour) + minutes(minute) + seconds(second);
}

std::unique_ptr<TqmbFileSystemObjects> qmbReadFolderListing(std::string_view xml) {
  auto objects = std::make_unique<TqmbFileSystemObjects>();
  const auto document = qmbReadXML(xml);
  // A text that does not parse and a document without the listing element both give an empty list,
  // not nil.
  const TqmbXMLElement* listing = document ? document->Find(kListingElement) : nullptr;
  if (!listing) return objects;
  for (const auto& child : listing->Children) {
    const std::string* name = child->Attribute("name");
    if (!name) continue;
    auto object = std::make_unique<TqmbFileSystemObject>();
    object->Name = *name;
    // Only an element named FOLDER in any case counts as a folder; every other named child,
    // whatever its element name, is taken as a file.
    object->IsFile = UpperAscii(child->Name) != kFolderElement;
    if (const std::string* perm = child->Attribute("user-perm")) {
      object->Permissions = ReadPermissions(*perm);
    }
    // Folders keep Size 0 even when they carry a size attribute.
    if (const std::string* size = child->Attribute("size"); size && object->IsFile) {
      object->Size = ReadSize(*size);
    }
    object->Modified = TimeOf(*child, "modified");
    object->Created = TimeOf(*child, "created");
    objects->Add(std::move(object));
  }
  return objects;
}

}  // namespace qmb
