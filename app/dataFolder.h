// Where the application keeps the files it writes: the program's own folder is read-only.
#pragma once

#include <QString>

namespace olvenar {

// "<XDG data home>/Olvenar", without a trailing separator; not created here.
QString OlvenarDataFolder();

// A file the program ships (ShippedFile for Qt's strings).
QString InstalledDataFile(const QString& fileName, const QString& sourceCopy);

}  // namespace olvenar
