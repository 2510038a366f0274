// An INI file read into memory and written back line for line, so sections, keys and comments
// stay in the order and form their author gave them.
#pragma once

#include <QString>
#include <QStringList>

namespace olvenar {

class IniFile {
 public:
  // Reads the file at path; a missing or unreadable file starts empty.
  explicit IniFile(QString path);

  const QString& Path() const { return path_; }

  // Section and key names compare case-insensitively; a missing key reads as an empty text.
  QString Value(const QString& section, const QString& key) const;

  // Stores key=value in section (creating both as needed) and writes the whole file as UTF-8.
  // Returns false when the file could not be written; the value is kept in memory all the same.
  bool SetValue(const QString& section, const QString& key, const QString& value);

  // The names of the sections in file order.
  QStringList Sections() const;

 private:
  struct SectionSpan {
    qsizetype header = -1;  // line of "[name]", -1 when the section is missing
    qsizetype end = 0;      // one past its last line
  };

  SectionSpan FindSection(const QString& section) const;
  qsizetype FindKey(const SectionSpan& span, const QString& key) const;
  bool Save() const;

  QString path_;
  QStringList lines_;
  QString lineBreak_ = QStringLiteral("\n");
};

}  // namespace olvenar
