/*
 * Keeps a process-wide table of back-ends, one slot per stack number, behind a mutex, and answers
 * lookups from it. A lookup returns a shared_ptr copy taken under the lock, so the caller keeps
 * its back-end alive even if the slot is cleared meanwhile.
 */
#include "stack/qmbBluetoothStack.h"

#include <algorithm>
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
  // at() throws std::out_of_range for a number outside the table, whereas qmbStackBackend returns
  // nullptr for one.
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

std::string qmbRadioName(const std::string& interfaceName, const std::string& alias) {
  return interfaceName + " \"" + alias + "\"";
}

TqmbBluetoothApi qmbStackKind(TqmbBluetoothApi api) {
  const TqmbStackBackendPtr backend = qmbStackBackend(api);
  return backend ? backend->ActsAs().value_or(api) : api;
}

std::vector<TqmbRadioLeftOut> qmbRadiosLeftOut() {
  std::vector<TqmbRadioLeftOut> leftOut;
  for (int api = 0; api < QMB_STACK_COUNT; ++api) {
    const TqmbStackBackendPtr backend = qmbStackBackend(static_cast<TqmbBluetoothApi>(api));
    if (!backend) continue;
    // Back-ends that share their radios report the same ones.
    for (TqmbRadioLeftOut& radio : backend->RadiosLeftOut()) {
      // Equal means the same Name and Reason; the radio keeps the place of the first back-end, in
      // stack-number order, that reports it.
      if (std::find(leftOut.begin(), leftOut.end(), radio) == leftOut.end())
        leftOut.push_back(std::move(radio));
    }
  }
  return leftOut;
}

TqmbMessage qmbStackChangedMessage(TqmbBluetoothApi api, bool usable) {
  // Example: stack 2 becoming usable gives WParam 3 and LParam 1.
  return TqmbMessage{QMB_STACK_CHANGED, static_cast<std::intptr_t>(api) + 1, usable ? 1 : 0};
}

}  // namespace qmb
