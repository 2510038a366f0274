// The application's icon, for the window and the tray.
#pragma once

#include <QIcon>

namespace olvenar {

// The icon theme's org.olvenar.Olvenar where the desktop has it (installed with the program), else
// the program's own copy of the same pictures.
QIcon OlvenarIcon();

}  // namespace olvenar
