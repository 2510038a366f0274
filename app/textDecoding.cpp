#include "textDecoding.h"

#include "vcard/qmbvCardText.h"

namespace qmb {

QString DecodeText(const QByteArray& bytes) {
  return QString::fromStdString(qmbDecodeTextFile(bytes.toStdString()));
}

}  // namespace qmb
