/*
 * Parses XML text into a TqmbXMLElement tree in a single forward pass, with no recursion. Reader
 * moves one cursor through the text, and a stack of open elements decides where each new element
 * attaches. Comments, processing instructions, CDATA and a DOCTYPE before the root are skipped;
 * character data is dropped. Any structural error makes the whole result nullptr.
 */
#include "obex/qmbXML.h"

#include <cstdint>
#include <optional>

#include "core/qmbFuncs.h"

namespace qmb {

namespace {

// A leading UTF-8 byte order mark is skipped before parsing begins.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Deeper documents are refused: the tree is freed recursively.
constexpr std::size_t kMaxDepth = 256;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Name characters are simply whatever cannot end a name or begin other markup, so names with
// non-ASCII UTF-8 bytes are accepted.
bool IsNameChar(char c) {
  return !IsSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != '"' && c != '\'' &&
         c != '&' && c != '?' && c != '!';
}

// "#x10FFFF", the longest reference that names a character.
constexpr std::size_t kLongestReference = 8;

// The character a reference between '&' and ';' stands for.
std::optional<std::uint32_t> ResolveReference(std::string_view name) {
  // Only the five predefined entities are resolved by name; every other name must be a character
  // reference.
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "amp") return '&';
  if (name == "quot") return '"';
  if (name == "apos") return '\'';
  // A lone "#" or any text not starting with '#' is not understood.
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    const int digit = qmbHexDigit(static_cast<unsigned char>(c));
    // qmbHexDigit also accepts a-f, so decimal references reject any digit above 9.
    if (digit < 0 || (!hex && digit > 9)) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    // Checking after each digit stops long digit strings before value can overflow.
    if (value > 0x10FFFF) return std::nullopt;
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // NUL and the surrogate range name no character, so such references are left as written.
  if (value == 0 || surrogate) return std::nullopt;
  return value;
}

// Resolves references; one that is not understood stays as written, as phones
// do not always escape an ampersand in a file name.
std::string Unescape(std::string_view raw) {
  std::string text;
  text.reserve(raw.size());
  for (std::size_t at = 0; at < raw.size(); ++at) {
    if (raw[at] == '&') {
      // The ';' is searched for only within the next 9 characters, enough for "#x10FFFF;"; a
      // longer reference counts as unterminated.
      const std::size_t length = raw.substr(at + 1, kLongestReference + 1).find(';');
      if (length != std::string_view::npos) {
        // Skipping length+1 moves past the name and its ';'; the loop's ++at_ then steps over '&'.
        if (auto c = ResolveReference(raw.substr(at + 1, length))) {
          qmbAppendUtf8(text, *c);
          at += length + 1;
          continue;
        }
      }
    }
    text += raw[at];
  }
  return text;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {
    if (text_.starts_with(kByteOrderMark)) at_ = kByteOrderMark.size();
  }

  // Each '<' goes to Markup; any other character is skipped, but non-space text outside every
  // element fails the document.
  std::unique_ptr<TqmbXMLElement> Document() {
    std::unique_ptr<TqmbXMLElement> root;
    // Elements still open, innermost last; each is owned by its parent or by
    // root.
    std::vector<TqmbXMLElement*> open;
    while (at_ < text_.size()) {
      if (text_[at_] != '<') {
        if (open.empty() && !IsSpace(text_[at_])) return nullptr;
        ++at_;  // character data is not kept
        continue;
      }
      if (!Markup(root, open)) return nullptr;
    }
    // A document with an element still unclosed, or with no root at all, gives nullptr.
    return open.empty() ? std::move(root) : nullptr;
  }

 private:
  bool Markup(std::unique_ptr<TqmbXMLElement>& root, std::vector<TqmbXMLElement*>& open) {
    const std::string_view rest = text_.substr(at_);
    if (rest.starts_with("<!--")) return SkipPast("-->");
    // CDATA is accepted only inside an element.
    if (rest.starts_with("<![CDATA[")) return !open.empty() && SkipPast("]]>");
    if (rest.starts_with("<?")) return SkipPast("?>");
    // A DOCTYPE is accepted only before the root element.
    if (rest.starts_with("<!")) return root == nullptr && SkipDeclaration();
    if (rest.starts_with("</")) return EndTag(open);
    if (open.empty() && root) return false;  // a second root element
    // The depth limit keeps the later recursive destruction of the tree within the stack.
    if (open.size() >= kMaxDepth) return false;
    auto element = std::make_unique<TqmbXMLElement>();
    // The raw pointer is kept because element is moved into its parent or root before it is pushed
    // onto open.
    TqmbXMLElement* raw = element.get();
    bool empty = false;
    if (!StartTag(*element, empty)) return false;
    if (open.empty()) {
      root = std::move(element);
    } else {
      open.back()->Children.push_back(std::move(element));
    }
    // A self-closing element is attached but never opened, so it takes no end tag.
    if (!empty) open.push_back(raw);
    return true;
  }

  bool SkipPast(std::string_view terminator) {
    // The search starts past the two-character opener, at_+2.
    const std::size_t end = text_.find(terminator, at_ + 2);
    if (end == std::string_view::npos) return false;
    at_ = end + terminator.size();
    return true;
  }

  // <!DOCTYPE ...> with an optional internal subset in brackets and quoted
  // literals.
  bool SkipDeclaration() {
    int brackets = 0;
    for (at_ += 2; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      // A quoted literal is jumped over whole, so a '>' or bracket inside it does not count.
      if (c == '"' || c == '\'') {
        const std::size_t end = text_.find(c, at_ + 1);
        if (end == std::string_view::npos) return false;
        at_ = end;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        ++at_;
        return true;
      }
    }
    return false;
  }

  std::string_view Name() {
    const std::size_t start = at_;
    while (at_ < text_.size() && IsNameChar(text_[at_]))
      ++at_;
    return text_.substr(start, at_ - start);
  }

  void SkipSpace() {
    while (at_ < text_.size() && IsSpace(text_[at_]))
      ++at_;
  }

  bool Expect(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  bool StartTag(TqmbXMLElement& element, bool& empty) {
    ++at_;  // '<'
    element.Name = Name();
    if (element.Name.empty()) return false;
    for (;;) {
      // before lets the loop check that whitespace came before each attribute; "<a b='1'c='2'>"
      // fails at c.
      const std::size_t before = at_;
      SkipSpace();
      if (Expect('>')) return true;
      if (Expect('/')) {
        empty = true;
        return Expect('>');
      }
      if (at_ == before) return false;  // attributes are separated by white space
      const std::string_view name = Name();
      SkipSpace();
      if (name.empty() || !Expect('=')) return false;
      SkipSpace();
      if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return false;
      // The value ends at the next quote of the same kind as the one that opened it.
      const std::size_t end = text_.find(text_[at_], at_ + 1);
      if (end == std::string_view::npos) return false;
      const std::string_view value = text_.substr(at_ + 1, end - at_ - 1);
      // A raw '<' in an attribute value makes the document malformed.
      if (value.find('<') != std::string_view::npos) return false;
      element.Attributes.emplace_back(std::string(name), Unescape(value));
      at_ = end + 1;
    }
  }

  bool EndTag(std::vector<TqmbXMLElement*>& open) {
    at_ += 2;  // "</"
    const std::string_view name = Name();
    SkipSpace();
    // The end tag must name the innermost open element; "<a><b></a>" fails here.
    if (open.empty() || open.back()->Name != name || !Expect('>')) return false;
    open.pop_back();
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

const std::string* TqmbXMLElement::Attribute(std::string_view name) const {
  for (const auto& [key, value] : Attributes) {
    if (key == name) return &value;
  }
  return nullptr;
}

const TqmbXMLElement* TqmbXMLElement::Find(std::string_view name) const {
  // Iterative, so a deeply nested document cannot exhaust the stack.
  std::vector<const TqmbXMLElement*> pending{this};
  while (!pending.empty()) {
    const TqmbXMLElement* element = pending.back();
    pending.pop_back();
    if (element->Name == name) return element;
    // Children are pushed in reverse, so the first child is popped first and the search runs in
    // document order.
    for (auto child = element->Children.rbegin(); child != element->Children.rend(); ++child) {
      pending.push_back(child->get());
    }
  }
  return nullptr;
}

std::unique_ptr<TqmbXMLElement> qmbReadXML(std::string_view text) {
  return Reader(text).Document();
}

}  // namespace qmb
