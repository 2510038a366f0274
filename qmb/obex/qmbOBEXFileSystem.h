// The entries of an OBEX folder listing.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

// A time of day on a calendar date; the epoch stands for "not given".
using TqmbDateTime = std::chrono::sys_seconds;

constexpr std::uint8_t QMB_PERMISSION_READ = 1;
constexpr std::uint8_t QMB_PERMISSION_WRITE = 2;
constexpr std::uint8_t QMB_PERMISSION_DELETE = 4;

class TqmbFileSystemObject : public TObject {
 public:
  TqmbDateTime Created{};
  TqmbDateTime Modified{};
  std::string Name;
  bool IsFile = true;
  std::uint8_t Permissions = 0;
  std::int64_t Size = 0;  // files only
};

class TqmbFileSystemObjects : public TqmbOwnedList<TqmbFileSystemObject> {
 public:
  // Takes the object over and returns its index; nil raises
  // qmbEInvalidArgument.
  int Add(std::unique_ptr<TqmbFileSystemObject> object);
};

// A listing time "YYYYMMDDTHHMMSS"; the epoch when the text does not hold one.
TqmbDateTime qmbReadListingTime(std::string_view text);
// The entries of a folder-listing document: every child of its "folder-listing"
// element that has a name. A document without that element gives an empty list.
std::unique_ptr<TqmbFileSystemObjects> qmbReadFolderListing(std::string_view xml);

}  // namespace qmb
