// The stacks a command-line tool works on.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "backends/sim/qmbSimAir.h"

namespace olvenar {

// Serves the stacks from the simulated air of a scenario file when one is given (the returned air
// must outlive the tool's work), else serves stack number 1 with the machine's first Bluetooth
// adapter. Raises qmbException for a scenario that cannot be used.
std::unique_ptr<qmb::TqmbSimAir> InstallToolStacks(const std::optional<std::string>& scenario);

}  // namespace olvenar
