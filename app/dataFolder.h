// Where the application keeps the files it writes: the program's own folder is read-only.
#pragma once

#include <QString>

namespace qmb {

// "<XDG data home>/Olvenar", without a trailing separator; not created here.
QString OlvenarDataFolder();

}  // namespace qmb
