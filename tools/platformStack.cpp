/*
 * Serves the baMicrosoft stack slot with a new BlueZ backend.
 */
#include "platformStack.h"

#include <memory>

#include "qmbBluezBackend.h"

namespace olvenar {

void InstallPlatformStack() {
  qmb::qmbInstallStack(qmb::baMicrosoft, std::make_shared<qmb::TqmbBluezBackend>());
}

}  // namespace olvenar
