// Command-line options of olvenar-headless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dbConnection.h"

namespace olvenar {

struct HeadlessOptions {
  // Local file or "server:path"; the user defaults to SYSDBA and the password comes from the
  // environment only, so it never shows in the process list.
  olvenar::db::ConnectionSettings Database;
  std::optional<std::string> Scenario;
  // The simulated air of the bundled demo scenario, its phones' inboxes in the data folder.
  bool Demo = false;
  // None: until SIGINT or SIGTERM.
  std::optional<std::uint32_t> DurationSeconds;
  bool Help = false;
};

// Fills options from the command line and the environment; returns what is wrong, or empty.
std::string ParseHeadlessOptions(int argc, const char* const* argv, HeadlessOptions& options);
std::string HeadlessUsage();

}  // namespace olvenar
