// Raw file access for tests that check the exact bytes of a language file.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace qmb::test {

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

inline QByteArray ReadBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace qmb::test
