#include <systemd/sd-daemon.h>

#include <algorithm>
#include <cstdint>

#include "serviceNotifier.h"

namespace olvenar {

// sd_notify's failures change nothing for the run: without a service manager there is no one to
// tell.
void ServiceNotifier::Ready() const {
  sd_notify(0, "READY=1");
}

void ServiceNotifier::Alive() const {
  sd_notify(0, "WATCHDOG=1");
}

void ServiceNotifier::Stopping() const {
  sd_notify(0, "STOPPING=1");
}

std::optional<std::chrono::milliseconds> ServiceNotifier::AliveInterval() const {
  std::uint64_t microseconds = 0;
  if (sd_watchdog_enabled(0, &microseconds) <= 0) return std::nullopt;
  const auto half = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::microseconds(microseconds / 2));
  return std::max(half, std::chrono::milliseconds(1));
}

}  // namespace olvenar
