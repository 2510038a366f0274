// Command-line options of olvenar-send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace olvenar {

struct SendOptions {
  std::optional<std::string> Scenario;
  // Both the connect and the OBEX response time-out; none keeps the client's defaults.
  std::optional<std::uint32_t> TimeoutSeconds;
  std::string To;  // the phone's address, in upper case
  std::vector<std::string> Files;
  bool Help = false;
};

// Fills options from the command line; returns what is wrong with it, or an empty text.
std::string ParseSendOptions(int argc, const char* const* argv, SendOptions& options);
std::string SendUsage();

}  // namespace olvenar
