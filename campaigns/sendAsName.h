// The name a vCard or a promotion is pushed under, made from the operator's "Send as" text.
#pragma once

#include <QString>

namespace olvenar {

// The text before the first occurrence of its extension (the text from its last "."); a text
// without an extension stays as it is.
QString StripExtension(const QString& sendAs);
// StripExtension + extension (".vcf", ".jpg"); empty when the text is empty.
QString SendAsFileName(const QString& sendAs, const QString& extension);

}  // namespace olvenar
