// What the headless runner tells the service manager that started it (a unit of Type=notify):
// that it is ready, that it is still alive while its senders cycle, and that it is stopping. Does
// nothing for a runner started any other way, or in a build without libsystemd.
#pragma once

#include <chrono>
#include <optional>

namespace olvenar {

class ServiceNotifier {
 public:
  void Ready() const;
  void Alive() const;
  void Stopping() const;
  // How often Alive must come so the watchdog does not restart the runner: half its time-out;
  // none when the service has no watchdog.
  std::optional<std::chrono::milliseconds> AliveInterval() const;
};

}  // namespace olvenar
