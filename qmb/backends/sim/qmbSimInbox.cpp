/*
 * Stores objects pushed to a simulated phone as files in its inbox folder. TqmbSimIncoming
 * collects the bytes in a hidden temporary file made by mkostemp. Commit hard-links that file
 * under the object's name, numbered if the name is taken, and then unlinks the temporary.
 * Discarding, or destroying the object before Commit, unlinks the temporary, so an unfinished
 * object leaves no entry.
 */
#include "backends/sim/qmbSimInbox.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

namespace qmb {

namespace {

// Numbered names beyond this are not tried: the object is refused instead.
constexpr unsigned kMaxAttempts = 9999;
constexpr const char* kTemporaryPattern = ".incoming-XXXXXX";

}  // namespace

bool qmbSimIsSafeObjectName(const std::string& utf8Name) {
  // The explicit length 3 keeps the zero character in the set; the two-character check also
  // refuses names such as "a..b".
  return !utf8Name.empty() && utf8Name.size() <= NAME_MAX && utf8Name != "." &&
         utf8Name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
         utf8Name.find("..") == std::string::npos;
}

std::string qmbSimNumberedName(const std::string& name, unsigned attempt) {
  if (attempt <= 1) return name;
  const std::filesystem::path path(name);
  // Example: "photo.jpg" with attempt 3 gives "photo (3).jpg"; "a.tar.gz" gives "a.tar (3).gz",
  // since only the last extension is kept apart.
  return path.stem().string() + " (" + std::to_string(attempt) + ")" + path.extension().string();
}

TqmbSimIncoming::TqmbSimIncoming(std::filesystem::path inbox) : inbox_(std::move(inbox)) {}

TqmbSimIncoming::~TqmbSimIncoming() {
  Discard();
}

bool TqmbSimIncoming::SetName(const std::string& utf8Name) {
  if (!qmbSimIsSafeObjectName(utf8Name)) {
    name_.clear();
    return false;
  }
  name_ = utf8Name;
  return true;
}

bool TqmbSimIncoming::Open() {
  // Opens at most once per object, so later Append calls reuse the same file.
  if (file_.Valid()) return true;
  std::error_code error;
  std::filesystem::create_directories(inbox_, error);
  if (error) return false;
  std::string pattern = (inbox_ / kTemporaryPattern).string();
  // mkostemp replaces the XXXXXX in pattern in place, so pattern holds the real name afterwards.
  file_ = TqmbFd(mkostemp(pattern.data(), O_CLOEXEC));
  if (!file_.Valid()) return false;
  temporary_ = pattern;
  return true;
}

bool TqmbSimIncoming::Append(std::span<const std::uint8_t> bytes) {
  if (!Open()) return false;
  while (!bytes.empty()) {
    const ssize_t written = write(file_.Get(), bytes.data(), bytes.size());
    // An interrupted write is retried; a write of zero bytes is taken as failure, so the loop
    // cannot spin.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// link() refuses to replace an existing file, so a taken name is never overwritten, not even by
// another link storing an object of the same name at the same moment.
std::optional<std::filesystem::path> TqmbSimIncoming::Commit() {
  // Open here means an object with a name but no body is stored as an empty file.
  if (!HasName() || !Open()) return std::nullopt;
  // Closed before linking, since the descriptor is not needed for link.
  file_.Reset();
  for (unsigned attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    const std::filesystem::path target = inbox_ / qmbSimNumberedName(name_, attempt);
    if (link(temporary_.c_str(), target.c_str()) == 0) {
      Discard();
      return target;
    }
    // Any error other than a taken name stops the tries; the temporary stays until Discard or the
    // destructor.
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

void TqmbSimIncoming::Discard() {
  file_.Reset();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace qmb
