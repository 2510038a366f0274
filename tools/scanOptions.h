// Command-line options of olvenar-scan.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace olvenar {

struct ScanOptions {
  std::optional<std::string> Scenario;
  std::uint8_t Timeout = 8;  // inquiry length in units of 1.28 s
  bool Help = false;
};

// Fills options from the command line; returns what is wrong with it, or an empty text.
std::string ParseScanOptions(int argc, const char* const* argv, ScanOptions& options);
std::string ScanUsage();

}  // namespace olvenar
