#include "platformStack.h"

namespace olvenar {

void InstallPlatformStack() {}

}  // namespace olvenar
