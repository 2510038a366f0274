/*
 * Writes one card property as quoted-printable text and reads a named property back out of a
 * card's working lines. Parse finds the first line whose name matches regardless of case, and
 * TakeProperty joins that line with its continuation lines and erases them from the caller's
 * vector. Parse then splits the joined text into a head and a value at the first ':', decodes a
 * quoted-printable value through the character set the head names, and cuts both at ';'. Because
 * every Parse removes what it read, calling it again with the same name reaches the next
 * occurrence.
 */
#include "vcard/qmbvCardParser.h"

#include <algorithm>
#include <cstdio>

#include "core/qmbFuncs.h"
#include "vcard/qmbvCardText.h"

namespace qmb {

namespace {

// Content per line is kept to 75 characters, so a line holds at most 76 with the "=" of a soft
// break.
constexpr std::size_t kMaxLineContent = 75;

bool Contains(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// Drops leading and trailing spaces and control characters.
std::string Trim(const std::string& text) {
  // The unsigned cast keeps UTF-8 bytes at or above 0x80, so only spaces and ASCII control
  // characters are dropped.
  auto keep = [](char c) { return static_cast<unsigned char>(c) > ' '; };
  auto first = std::find_if(text.begin(), text.end(), keep);
  // base() points one past the last kept character; on all-blank text first is end and last is
  // begin, so the empty string is returned.
  auto last = std::find_if(text.rbegin(), text.rend(), keep).base();
  return first < last ? std::string(first, last) : std::string();
}

// Pieces between ";"; an empty last piece is not one.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1) {
    pieces.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

std::string DecodeQuotedPrintable(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') {
      bytes += text[i];
      continue;
    }
    // A lone "=" at the very end, a leftover soft break, ends the value rather than raising.
    if (i + 1 == text.size()) break;
    std::string escape = text.substr(i, 3);
    int high = qmbHexDigit(static_cast<unsigned char>(escape[1]));
    // With one character after "=", escape is two long, low becomes -1 and the escape is refused;
    // "A=3Db" decodes to "A=b".
    int low = escape.size() == 3 ? qmbHexDigit(static_cast<unsigned char>(escape[2])) : -1;
    if (high < 0 || low < 0) {
      throw qmbEvCardFormat("'" + escape + "' is not a valid quoted-printable escape.");
    }
    bytes += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return bytes;
}

// A plain value is text already; the character set tells how quoted-printable bytes read.
std::string DecodeCharset(const std::string& head, const std::string& bytes) {
  // Matching is case-sensitive on the head as written; any other head, including one with no
  // CHARSET, falls back to the 8-bit guess.
  if (Contains(head, "UTF-8")) return qmbvCardDecodeUtf8(bytes);
  if (Contains(head, "ISO-8859-5")) return qmbvCardDecodeIso88595(bytes);
  return qmbvCardDecode8Bit(bytes);
}

}  // namespace

std::string EncodeProperty(const std::string& name, const std::vector<std::string>& values) {
  std::string joined;
  for (std::size_t v = 0; v < values.size(); ++v)
    joined += (v > 0 ? ";" : "") + values[v];
  // Every byte other than ';' is escaped, so "Ann" becomes "=41=6E=6E".
  std::string out = name + ";CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:";
  std::size_t lineLength = out.size();
  for (unsigned char byte : joined) {
    // Breaks before any item that would push the line past 75; lineLength starts at the prefix
    // length, so the first line counts the name too.
    if (lineLength + 3 > kMaxLineContent) {
      out += "=\r\n";
      lineLength = 0;
    }
    // The separator stays literal so the reader's Split sees it after decoding; values containing
    // ';' therefore read back as several values.
    if (byte == ';') {
      out += ';';
      lineLength += 1;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "=%02X", byte);
      out += escaped;
      lineLength += 3;
    }
  }
  return out;
}

std::string TqmbPropertyParser::TakeProperty(std::size_t index, const std::string& name) {
  std::string text = Lines[index];
  std::size_t end = index + 1;  // past the property's last line
  // Example: "NOTE;ENCODING=QUOTED-PRINTABLE:ab=" followed by "cd" joins to "...:abcd" with end at
  // index + 2.
  if (Contains(qmbvCardUpper(text), "QUOTED-PRINTABLE")) {
    while (!text.empty() && text.back() == '=') {
      text.pop_back();
      if (end >= Lines.size()) {
        throw qmbEvCardFormat("The quoted-printable value of " + name +
                              " ends with a soft line break and no line follows.");
      }
      const std::string& next = Lines[end];
      // An empty line stops the join and is left in place.
      if (next.empty()) break;
      text += next.front() == ' ' ? " " + Trim(next) : next;
      ++end;
    }
  } else {
    // Without quoted-printable, only lines starting with a space continue the property, each
    // trimmed and joined with one space.
    for (; end < Lines.size() && !Lines[end].empty() && Lines[end].front() == ' '; ++end)
      text += " " + Trim(Lines[end]);
  }
  // In one step: taking the lines out one by one would move all later lines for each of them.
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(index),
              Lines.begin() + static_cast<std::ptrdiff_t>(end));
  return text;
}

void TqmbPropertyParser::Parse(const std::string& name) {
  Params.clear();
  Values.clear();
  const std::string upperName = qmbvCardUpper(name);
  auto matches = [&](const std::string& line) {
    // The name must be followed by ':' or ';', so "TEL" matches "tel;HOME:1" but not "TELX:1" or a
    // bare "TEL".
    return line.size() > name.size() && qmbvCardUpper(line.substr(0, name.size())) == upperName &&
           (line[name.size()] == ':' || line[name.size()] == ';');
  };
  auto found = std::find_if(Lines.begin(), Lines.end(), matches);
  if (found == Lines.end()) return;

  std::string text = Trim(TakeProperty(static_cast<std::size_t>(found - Lines.begin()), name));
  // The line has already been taken out, so a blank property is consumed while Params and Values
  // stay empty.
  if (text.empty()) return;
  std::size_t colon = text.find(':');
  std::string head = colon == std::string::npos ? std::string() : text.substr(0, colon);
  // Only the first colon splits, so a value such as a URL keeps its own colons; with no colon the
  // whole text is the value.
  std::string value = colon == std::string::npos ? text : text.substr(colon + 1);
  if (Contains(qmbvCardUpper(head), "QUOTED-PRINTABLE")) {
    value = DecodeCharset(head, DecodeQuotedPrintable(Trim(value)));
  }
  // The head still begins with the property name, so Params[0] is the name, e.g. "TEL;HOME" gives
  // "TEL" and "HOME".
  Params = Split(head);
  Values = Split(value);
}

}  // namespace qmb
