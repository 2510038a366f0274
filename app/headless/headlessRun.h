// The marketing run without a window: the start action, the Qt loop, and the stop action at a
// signal or at the end of the duration.
#pragma once

#include <ostream>

#include "headlessOptions.h"

namespace olvenar {

// Needs a QCoreApplication and the library's event loop on it. Returns the exit status: 0 after a
// clean stop, 1 when the run could not start or its stop failed. Raises DatabaseError when the
// database cannot be opened and qmbException for a scenario that cannot be used.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);

}  // namespace olvenar
