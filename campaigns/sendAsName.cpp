/*
 * Builds the pushed file name from the operator's Send as text.
 */
#include "sendAsName.h"

#include <algorithm>

namespace olvenar {

QString StripExtension(const QString& sendAs) {
  const qsizetype dot = sendAs.lastIndexOf(QLatin1Char('.'));
  const qsizetype folder =
      std::max(sendAs.lastIndexOf(QLatin1Char('/')), sendAs.lastIndexOf(QLatin1Char('\\')));
  // A dot before the last slash or backslash, as in "v.1/card", belongs to a folder, so the text
  // stays whole.
  if (dot < 0 || dot < folder) return sendAs;
  return sendAs.left(sendAs.indexOf(sendAs.mid(dot)));
}

QString SendAsFileName(const QString& sendAs, const QString& extension) {
  return sendAs.isEmpty() ? QString() : StripExtension(sendAs) + extension;
}

}  // namespace olvenar
