// The stacks of this machine: its Bluetooth adapters.
#pragma once

namespace olvenar {

// Serves stack number 1 with the machine's first Bluetooth adapter.
void InstallPlatformStack();

}  // namespace olvenar
