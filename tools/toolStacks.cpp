/*
 * Installs either the scenario file's simulated air, which the caller keeps, or the BlueZ backend
 * under baMicrosoft.
 */
#include "toolStacks.h"

#include "backends/bluez/qmbBluezBackend.h"

namespace olvenar {

std::unique_ptr<qmb::TqmbSimAir> InstallToolStacks(const std::optional<std::string>& scenario) {
  if (!scenario) {
    qmb::qmbInstallStack(qmb::baMicrosoft, std::make_shared<qmb::TqmbBluezBackend>());
    return nullptr;
  }
  auto air = std::make_unique<qmb::TqmbSimAir>(*scenario);
  air->Install();
  return air;
}

}  // namespace olvenar
