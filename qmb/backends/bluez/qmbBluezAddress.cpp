/*
 * Converts Bluetooth addresses between the library's parenthesised text, the daemon's colon text
 * and its device object paths, and copies them into the kernel's bdaddr_t.
 */
#include "backends/bluez/qmbBluezAddress.h"

#include <algorithm>
#include <cstring>

#include "core/qmbFuncs.h"

namespace qmb {

namespace {
constexpr const char* kDevicePrefix = "/dev_";
}

// The daemon's text is the library's address text without its parentheses.
std::optional<TqmbBdAddr> qmbBluezParseAddress(const std::string& text) {
  // The library's validator and parser expect the parentheses, so the daemon's bare text is
  // wrapped before either is used.
  const std::string wrapped = "(" + text + ")";
  if (!qmbIsValidAddress(wrapped)) return std::nullopt;
  return qmbStringToAddress(wrapped);
}

std::string qmbBluezDevicePath(const std::string& adapterPath, const TqmbBdAddr& address) {
  // Keeps the 17 characters inside the parentheses, six pairs and five colons, then swaps colons
  // for underscores as object paths require.
  std::string text = qmbAddressToString(address).substr(1, 17);
  std::replace(text.begin(), text.end(), ':', '_');
  return adapterPath + kDevicePrefix + text;
}

std::optional<TqmbBdAddr> qmbBluezAddressFromPath(const std::string& devicePath) {
  // rfind takes the last "/dev_", so the address is whatever follows it; a tail that is no valid
  // address makes the parse return nullopt.
  const auto at = devicePath.rfind(kDevicePrefix);
  if (at == std::string::npos) return std::nullopt;
  std::string text = devicePath.substr(at + std::strlen(kDevicePrefix));
  std::replace(text.begin(), text.end(), '_', ':');
  return qmbBluezParseAddress(text);
}

// Both keep the least significant byte first.
bdaddr_t qmbBluezToBdaddr(const TqmbBdAddr& address) {
  bdaddr_t result;
  std::memcpy(result.b, address.data(), sizeof result.b);
  return result;
}

}  // namespace qmb
