/*
 * Keeps one backend per TqmbBluetoothApi in a fixed table guarded by a mutex, so stacks can be
 * installed, removed and looked up from any thread.
 */
#include "qmbBluetoothStack.h"

#include <array>
#include <mutex>

namespace qmb {

namespace {
std::mutex registryMutex;
std::array<TqmbStackBackendPtr, QMB_STACK_COUNT> registry;
}  // namespace

void qmbInstallStack(TqmbBluetoothApi api, TqmbStackBackendPtr backend) {
  std::lock_guard lock(registryMutex);
  // at() throws for an api at or beyond QMB_STACK_COUNT, so installing one fails loudly.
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
  // A lookup with an out-of-range api gives nullptr instead of throwing.
  return api < QMB_STACK_COUNT ? registry[api] : nullptr;
}

}  // namespace qmb
