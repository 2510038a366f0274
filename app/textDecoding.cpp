/*
 * Wraps qmbDecodeTextFile, converting between Qt byte arrays and std strings.
 */
#include "textDecoding.h"

#include "vcard/qmbvCardText.h"

namespace olvenar {

QString DecodeText(const QByteArray& bytes) {
  return QString::fromStdString(qmb::qmbDecodeTextFile(bytes.toStdString()));
}

}  // namespace olvenar
