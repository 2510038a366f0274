/*
 * Scans SQL just far enough to find its opaque spans (quoted strings, quoted names and comments)
 * and turns :name parameters outside them into ? markers. SkipOpaque is shared with the script
 * splitter, so both agree on where such a span ends.
 */
#include "dbSqlText.h"

#include "dbText.h"

namespace olvenar::db {

namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// For "--" the span includes the newline; with no closing text the span runs to the end.
std::size_t EndOf(std::string_view sql, std::size_t from, std::string_view closing) {
  const std::size_t end = sql.find(closing, from);
  return end == std::string_view::npos ? sql.size() : end + closing.size();
}

// A doubled quote inside a quoted text stands for the quote itself.
std::size_t EndOfQuoted(std::string_view sql, std::size_t from, char quote) {
  std::size_t i = from;
  while (i < sql.size()) {
    if (sql[i] != quote) {
      ++i;
    } else if (i + 1 < sql.size() && sql[i + 1] == quote) {
      i += 2;
    } else {
      return i + 1;
    }
  }
  return sql.size();
}

}  // namespace

std::size_t SkipOpaque(std::string_view sql, std::size_t position) {
  const std::string_view rest = sql.substr(position);
  if (rest.starts_with('\'') || rest.starts_with('"')) {
    return EndOfQuoted(sql, position + 1, rest.front());
  }
  if (rest.starts_with("--")) return EndOf(sql, position + 2, "\n");
  if (rest.starts_with("/*")) return EndOf(sql, position + 2, "*/");
  return position;
}

PositionalSql ToPositional(std::string_view sql) {
  PositionalSql result;
  std::size_t i = 0;
  while (i < sql.size()) {
    if (const std::size_t end = SkipOpaque(sql, i); end != i) {
      result.Text.append(sql.substr(i, end - i));
      i = end;
    } else if (sql[i] == ':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
      std::size_t nameEnd = i + 1;
      while (nameEnd < sql.size() && IsNameChar(sql[nameEnd]))
        ++nameEnd;
      result.Names.push_back(detail::UpperAscii(sql.substr(i + 1, nameEnd - i - 1)));
      result.Text += '?';
      i = nameEnd;
    } else {
      result.Text += sql[i++];
    }
  }
  return result;
}

}  // namespace olvenar::db
