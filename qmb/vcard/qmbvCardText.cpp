/*
 * Turns a file's bytes into lines of UTF-8 text. qmbDecodeTextFile chooses the source encoding
 * from a byte-order mark, or else tries UTF-8 and falls back to Windows-1252. Every conversion
 * goes through ConvertToUtf8, which puts a replacement character in place of unreadable bytes
 * instead of failing, and SplitLines cuts the result at CR LF, CR or LF.
 */
#include "vcard/qmbvCardText.h"

#include <iconv.h>

#include <cctype>
#include <cerrno>
#include <string_view>

#include "core/qmbExceptions.h"

namespace qmb {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Converts bytes to UTF-8 with iconv, putting U+FFFD for every byte the source character set
// cannot read; *clean tells whether that never happened.
std::string ConvertToUtf8(std::string_view bytes, const char* charset, bool* clean = nullptr) {
  iconv_t cd = iconv_open("UTF-8", charset);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    throw qmbException("No converter from " + std::string(charset) + " to UTF-8.");
  }
  std::string out;
  if (clean != nullptr) *clean = true;
  // iconv's signature takes a non-const pointer; it only reads through it.
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer, outPtr);
    // E2BIG means the 1024-byte buffer filled up; what was written is already appended, so the
    // loop just continues with an empty buffer.
    if (done != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // An invalid or cut-off sequence: replace one byte and go on after it.
    out += kReplacement;
    if (clean != nullptr) *clean = false;
    // Exactly one byte is skipped, so a cut-off "A\xC3" gives "A" and one U+FFFD.
    ++in;
    --inLeft;
    // Resets the converter's shift state before carrying on after the bad byte.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  iconv_close(cd);
  return out;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one line end: "a\r\nb\rc\n" gives "a", "b", "c", while "a\n\nb" keeps the
    // empty middle line.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

std::string qmbvCardUpper(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string qmbvCardDecodeUtf8(const std::string& bytes) {
  return ConvertToUtf8(bytes, "UTF-8");
}

std::string qmbvCardDecodeIso88595(const std::string& bytes) {
  return ConvertToUtf8(bytes, "ISO-8859-5");
}

std::string qmbvCardDecode8Bit(const std::string& bytes) {
  bool clean = false;
  // The UTF-8 pass only tests validity; one bad byte makes the whole input be read again as
  // Windows-1252, so a lone "\xE9" becomes "é".
  std::string text = ConvertToUtf8(bytes, "UTF-8", &clean);
  return clean ? text : ConvertToUtf8(bytes, "WINDOWS-1252");
}

std::string qmbDecodeTextFile(const std::string& bytes) {
  std::string_view view = bytes;
  // The mark is cut off before conversion so it does not appear as U+FEFF at the start of the
  // first line.
  if (StartsWith(view, "\xEF\xBB\xBF")) return qmbvCardDecodeUtf8(bytes.substr(3));
  if (StartsWith(view, "\xFF\xFE")) return ConvertToUtf8(view.substr(2), "UTF-16LE");
  if (StartsWith(view, "\xFE\xFF")) return ConvertToUtf8(view.substr(2), "UTF-16BE");
  return qmbvCardDecode8Bit(bytes);
}

std::vector<std::string> qmbvCardTextLines(const std::string& bytes) {
  return SplitLines(qmbDecodeTextFile(bytes));
}

}  // namespace qmb
