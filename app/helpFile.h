// Where the operator's guide is found.
#pragma once

#include <QString>

namespace olvenar {

// "<program folder>/docs/Help.pdf" when that file exists (a build tree, or a copy of the program
// with its docs folder), else the installed "<program folder>/../share/doc/olvenar/Help.pdf".
QString HelpFilePath();

}  // namespace olvenar
