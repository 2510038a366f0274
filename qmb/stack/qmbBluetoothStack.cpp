#include "stack/qmbBluetoothStack.h"

#include <array>
#include <mutex>

#include "core/qmbMessages.h"

namespace qmb {

namespace {
std::mutex registryMutex;
std::array<TqmbStackBackendPtr, QMB_STACK_COUNT> registry;
}  // namespace

void qmbInstallStack(TqmbBluetoothApi api, TqmbStackBackendPtr backend) {
  std::lock_guard lock(registryMutex);
  registry.at(api) = std::move(backend);
}

void qmbRemoveStack(TqmbBluetoothApi api) {
  qmbInstallStack(api, nullptr);
}

void qmbRemoveAllStacks() {
  std::lock_guard lock(registryMutex);
  registry.fill(nullptr);
}

TqmbStackBackendPtr qmbStackBackend(TqmbBluetoothApi api) {
  std::lock_guard lock(registryMutex);
  return api < QMB_STACK_COUNT ? registry[api] : nullptr;
}

TqmbMessage qmbStackChangedMessage(TqmbBluetoothApi api, bool usable) {
  return TqmbMessage{QMB_STACK_CHANGED, static_cast<std::intptr_t>(api) + 1, usable ? 1 : 0};
}

}  // namespace qmb
