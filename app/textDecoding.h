// Turns the bytes of a text file into text whatever editor wrote it.
#pragma once

#include <QByteArray>
#include <QString>

namespace olvenar {

// UTF-8 (with or without byte-order mark), UTF-16 with byte-order mark (either byte order), and
// Windows-1252 for 8-bit text that is not valid UTF-8.
QString DecodeText(const QByteArray& bytes);

}  // namespace olvenar
