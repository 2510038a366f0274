#include "serviceNotifier.h"

namespace olvenar {

// A build without libsystemd has no service manager to tell.
void ServiceNotifier::Ready() const {}
void ServiceNotifier::Alive() const {}
void ServiceNotifier::Stopping() const {}

std::optional<std::chrono::milliseconds> ServiceNotifier::AliveInterval() const {
  return std::nullopt;
}

}  // namespace olvenar
