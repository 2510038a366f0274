/*
 * Keeps an INI file as a list of its lines, read whole and written whole, and finds sections and
 * keys by scanning those lines on every call. Value and Sections call Refresh, which re-reads only
 * when the file's size or change time differs from stamp_. SetValue re-reads unconditionally,
 * edits or inserts one line, and Save writes every line back with the line break the file used.
 * stamp_ is taken before a read and after a write, so the program's own write is not later taken
 * for an outside edit.
 */
#include "iniFile.h"

#include <QFile>
#include <QSaveFile>

#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "textDecoding.h"

namespace olvenar {

namespace {

// The name of a "[name]" line, or nothing for any other line.
std::optional<QString> SectionName(const QString& line) {
  const QString trimmed = line.trimmed();
  // "  [ Radio ]  " gives "Radio", "[]" gives an empty name, and "[a" is no section at all.
  if (trimmed.size() < 2 || !trimmed.startsWith(u'[') || !trimmed.endsWith(u']')) {
    return std::nullopt;
  }
  return trimmed.sliced(1, trimmed.size() - 2).trimmed();
}

bool IsComment(const QString& line) {
  const QString trimmed = line.trimmed();
  // A line whose first non-blank character is ';' or '#' is never a key, so "; a=b" is skipped.
  return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString KeyLine(const QString& key, const QString& value) {
  return key + u'=' + value;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {
  Read();
}

// Any error gives the default {-1, -1}, so a file that stays missing compares equal to itself and
// Refresh does not keep re-reading it.
IniFile::Stamp IniFile::CurrentStamp() const {
  const std::filesystem::path file(QFile::encodeName(path_).toStdString());
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return {};
  const auto modified = std::filesystem::last_write_time(file, error);
  if (error) return {};
  return {
      static_cast<qint64>(size),
      std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count()};
}

void IniFile::Read() const {
  // The stamp is taken before reading, so a change made during the read makes the next Refresh
  // read again.
  stamp_ = CurrentStamp();
  lines_.clear();
  lineBreak_ = QStringLiteral("\n");
  QFile file(path_);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = DecodeText(file.readAll());
  if (text.isEmpty()) return;
  // A single "\r\n" anywhere makes the whole file be written back with "\r\n".
  if (text.contains(QStringLiteral("\r\n"))) lineBreak_ = QStringLiteral("\r\n");
  // "a=1\r\nb=2\r\n" becomes ["a=1", "b=2", ""], and the trailing empty element is then removed.
  lines_ = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
  // A final line break leaves an empty last element that is not a line of its own.
  if (lines_.last().isEmpty()) lines_.removeLast();
}

void IniFile::Refresh() const {
  if (CurrentStamp() != stamp_) Read();
}

// A section runs from its header to the next header line. With duplicate headers the first match
// wins, and a later section of the same name is never searched.
IniFile::SectionSpan IniFile::FindSection(const QString& section) const {
  SectionSpan span;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const auto name = SectionName(lines_[i]);
    if (!name) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (SameName(*name, section)) span.header = i;
  }
  span.end = lines_.size();
  return span;
}

qsizetype IniFile::FindKey(const SectionSpan& span, const QString& key) const {
  if (span.header < 0) return -1;
  // The first matching key wins; the key is the trimmed text before the first '=', and Value
  // returns everything after it, so "a=b=c" reads "b=c".
  for (qsizetype i = span.header + 1; i < span.end; ++i) {
    const QString& line = lines_[i];
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || IsComment(line)) continue;
    if (SameName(line.first(equals).trimmed(), key)) return i;
  }
  return -1;
}

QString IniFile::Value(const QString& section, const QString& key) const {
  Refresh();
  const qsizetype line = FindKey(FindSection(section), key);
  if (line < 0) return {};
  const QString& text = lines_[line];
  return text.sliced(text.indexOf(u'=') + 1).trimmed();
}

bool IniFile::SetValue(const QString& section, const QString& key, const QString& value) {
  // Whatever else was edited in the file meanwhile stays.
  Read();
  const SectionSpan span = FindSection(section);
  const qsizetype existing = FindKey(span, key);
  if (existing >= 0) {
    // The rewritten line loses any spaces around '=' and takes the caller's spelling of the key.
    lines_[existing] = KeyLine(key, value);
  } else if (span.header >= 0) {
    // After the section's last entry, so blank lines before the next section stay there.
    qsizetype at = span.end;
    while (at > span.header + 1 && lines_[at - 1].trimmed().isEmpty())
      --at;
    lines_.insert(at, KeyLine(key, value));
  } else {
    // A blank line separates the new section from text above it, unless the file is empty or
    // already ends in a blank line.
    if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty()) lines_.append(QString());
    lines_.append(u'[' + section + u']');
    lines_.append(KeyLine(key, value));
  }
  return Save();
}

QStringList IniFile::Sections() const {
  Refresh();
  QStringList names;
  for (const QString& line : lines_) {
    if (const auto name = SectionName(line)) names.append(*name);
  }
  return names;
}

bool IniFile::Save() {
  QSaveFile file(path_);
  // A writable file in a folder the user may not write to is still updated, in place.
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) return false;
  for (const QString& line : lines_) {
    file.write((line + lineBreak_).toUtf8());
  }
  if (!file.commit()) return false;
  // Stamping after the write keeps the next Refresh from re-reading what was just written.
  stamp_ = CurrentStamp();
  return true;
}

}  // namespace olvenar
