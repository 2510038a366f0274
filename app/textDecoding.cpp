#include "textDecoding.h"

#include <QStringDecoder>

namespace qmb {

namespace {

QString DecodeWith(QStringDecoder decoder, QByteArrayView bytes) {
  return decoder(bytes);
}

}  // namespace

QString DecodeText(const QByteArray& bytes) {
  const QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF")) {
    return DecodeWith(QStringDecoder(QStringConverter::Utf8), view.sliced(3));
  }
  if (view.startsWith("\xFF\xFE")) {
    return DecodeWith(QStringDecoder(QStringConverter::Utf16LE), view.sliced(2));
  }
  if (view.startsWith("\xFE\xFF")) {
    return DecodeWith(QStringDecoder(QStringConverter::Utf16BE), view.sliced(2));
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(view);
  if (!utf8.hasError()) return text;
  return DecodeWith(QStringDecoder("windows-1252"), view);
}

}  // namespace qmb
