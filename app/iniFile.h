// An INI file read into memory and written back line for line, so sections, keys and comments
// stay in the order and form their author gave them. Someone may edit the file while it is in use:
// a read sees the file as it is now, and a write changes only its own line of the file as it is
// now.
#pragma once

#include <QString>
#include <QStringList>

namespace olvenar {

class IniFile {
 public:
  // Reads the file at path; a missing or unreadable file reads as empty.
  explicit IniFile(QString path);

  const QString& Path() const { return path_; }

  // Section and key names compare case-insensitively; a missing key reads as an empty text.
  QString Value(const QString& section, const QString& key) const;

  // Re-reads the file, stores key=value in section (creating both as needed) and writes the whole
  // file as UTF-8. Returns false when the file could not be written; the value is kept in memory
  // all the same, until the file is read again.
  bool SetValue(const QString& section, const QString& key, const QString& value);

  // The names of the sections in file order.
  QStringList Sections() const;

 private:
  struct SectionSpan {
    qsizetype header = -1;  // line of "[name]", -1 when the section is missing
    qsizetype end = 0;      // one past its last line
  };

  // The file's size and time of change, which tell whether it changed since it was read.
  struct Stamp {
    qint64 Size = -1;
    qint64 ModifiedNs = -1;
    bool operator==(const Stamp&) const = default;
  };

  Stamp CurrentStamp() const;
  void Read() const;
  // Reads the file again when it changed since it was last read or written.
  void Refresh() const;
  SectionSpan FindSection(const QString& section) const;
  qsizetype FindKey(const SectionSpan& span, const QString& key) const;
  bool Save();

  QString path_;
  // What was read, with the edits not yet written; a refresh replaces it.
  mutable QStringList lines_;
  mutable QString lineBreak_ = QStringLiteral("\n");
  mutable Stamp stamp_;
};

}  // namespace olvenar
