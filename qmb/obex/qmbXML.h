// A small reader of XML documents into a tree of elements with their
// attributes; character data is not kept. Used for OBEX folder listings.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmb {

class TqmbXMLElement {
 public:
  std::string Name;                                             // UTF-8
  std::vector<std::pair<std::string, std::string>> Attributes;  // UTF-8, entities resolved
  std::vector<std::unique_ptr<TqmbXMLElement>> Children;

  // The value of the first attribute of that name, or nullptr.
  const std::string* Attribute(std::string_view name) const;
  // This element or the first descendant of that name, depth first; nullptr
  // when there is none.
  const TqmbXMLElement* Find(std::string_view name) const;
};

// The root element of a UTF-8 document, or nullptr when the text is not
// well-formed.
std::unique_ptr<TqmbXMLElement> qmbReadXML(std::string_view text);

}  // namespace qmb
