// Card property lines: the quoted-printable writer of one property and the parser that reads a
// property back out of a card's working lines.
#pragma once

#include <string>
#include <vector>

#include "core/qmbExceptions.h"

namespace qmb {

using TqmbvCardLines = std::vector<std::string>;

// A card text that cannot be read: a bad quoted-printable escape, or a soft line break with no
// line after it.
class qmbEvCardFormat : public qmbException {
 public:
  using qmbException::qmbException;
};

// One property line: the name, ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:", then every byte of the
// values escaped as "=XX" except the ";" that separates them, with "=" CR LF soft breaks so that no
// line is longer than 76 characters.
std::string EncodeProperty(const std::string& name, const std::vector<std::string>& values);

class TqmbPropertyParser {
 public:
  // Works on the caller's lines, which Parse changes.
  explicit TqmbPropertyParser(TqmbvCardLines& lines) : Lines(lines) {}

  // Reads the first line of the property name (with its continuation lines) into Params and
  // Values and takes it out of Lines; leaves both empty when there is none. Raises
  // qmbEvCardFormat for a malformed quoted-printable value.
  void Parse(const std::string& name);

  std::vector<std::string> Params;
  TqmbvCardLines& Lines;
  std::vector<std::string> Values;

 private:
  // Takes out the line at index with its continuation lines and returns them joined.
  std::string TakeProperty(std::size_t index, const std::string& name);
};

}  // namespace qmb
