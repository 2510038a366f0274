// Storing pushed objects in a phone's inbox folder. The name comes from the peer and is not
// trusted: only a plain file name is taken, and a file already there is never replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "core/qmbFd.h"

namespace qmb {

// A name that stays a single entry of the folder: not empty, no "/", "\" or "..", no zero
// character, and short enough for the file system.
bool qmbSimIsSafeObjectName(const std::string& utf8Name);

// The file name for name when the inbox already holds its attempt'th predecessors: attempt 1 is the
// name itself, attempt 2 "photo (2).jpg", and so on.
std::string qmbSimNumberedName(const std::string& name, unsigned attempt);

// One object on its way into the inbox. The bytes go to a hidden temporary file that takes the
// object's name only when the object is complete; an object never completed leaves nothing.
class TqmbSimIncoming {
 public:
  explicit TqmbSimIncoming(std::filesystem::path inbox);
  ~TqmbSimIncoming();
  TqmbSimIncoming(const TqmbSimIncoming&) = delete;
  TqmbSimIncoming& operator=(const TqmbSimIncoming&) = delete;

  // False, keeping no name, when the name is not safe.
  bool SetName(const std::string& utf8Name);
  bool HasName() const { return !name_.empty(); }
  // False when the bytes could not be written.
  bool Append(std::span<const std::uint8_t> bytes);
  // Stores the object under its name, numbered when the name is taken; the stored file, or nullopt
  // when it could not be stored. Needs a name.
  std::optional<std::filesystem::path> Commit();

 private:
  bool Open();
  void Discard();

  std::filesystem::path inbox_;
  std::string name_;
  std::filesystem::path temporary_;
  TqmbFd file_;
};

}  // namespace qmb
