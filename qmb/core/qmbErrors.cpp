/*
 * Turns a result code into a fixed English sentence. The sentences live in one map that is built
 * on the first call to errorTexts and never changed after that, so later lookups only read it.
 * Code 0 is answered before the map is searched, and a code the map lacks gets a generic text.
 */
#include "core/qmbErrors.h"

#include <unordered_map>

namespace qmb {

namespace {
// As a function-local static, the map is built on first use under the language's guarantee of a
// single thread-safe initialization, whatever order static objects in other files start in.
const std::unordered_map<std::int32_t, const char*>& errorTexts() {
  // Keys are result codes. An unordered_map built from an initializer list keeps only the first
  // entry for a repeated key, so each code must appear once. The table also holds texts for the
  // 200 to 801 groups.
  static const std::unordered_map<std::int32_t, const char*> texts = {
      {1, "Out of system resources."},
      {2, "Internal driver error."},
      {3, "Function is not implemented."},
      {4, "Feature is not supported."},
      {5, "Invalid argument."},
      {10, "API is already loaded."},
      {11, "The other instance of the TqmbAPI exists end loaded."},
      {12, "API is not loaded."},
      {13, "Specified transport is not available."},
      {14, "Specified bluetooth API is not available."},
      {20, "Discovering operation is not started."},
      {21, "Discovering operation is active."},
      {30, "Device is already paired."},
      {31, "Authentication failed."},
      {32, "Operation was cancelled by user."},
      {33, "Access denied."},
      {40, "Device is not connected."},
      {41, "Connection is active."},
      {42, "Connection exists."},
      {43, "Timeout."},
      {44, "Specified service was not found."},
      {45, "Unable connect."},
      {46, "Connection was rejected by device."},
      {47, "Connection was terminated by user."},
      {100, "OBEX session is already active."},
      {101, "OBEX operation is in progress."},
      {102, "OBEX session is not active."},
      {103, "No content."},
      {104, "OBEX operation is not active."},
      {105, "Reset content."},
      {106, "Non authoritative."},
      {107, "Partial content."},
      {108, "Multiple choises."},
      {109, "Moved permanently."},
      {110, "Moved temporary."},
      {111, "See other."},
      {112, "Not modified."},
      {113, "Use proxy."},
      {114, "Bad request."},
      {115, "Unauthorized."},
      {116, "Payment required."},
      {117, "Forbidden."},
      {118, "Not found."},
      {119, "Method not allowed."},
      {120, "Not acceptable."},
      {121, "Proxy authentication required."},
      {122, "Request timeout."},
      {123, "Conflict."},
      {124, "Gone."},
      {125, "Length required."},
      {126, "Precondition failed."},
      {127, "Requiested entity too large."},
      {128, "Requested URL too large."},
      {129, "Unsupported media type."},
      {130, "Internal server error."},
      {131, "Not implemented."},
      {132, "Bad gateway."},
      {133, "Services unavailable."},
      {134, "Gateway time out."},
      {135, "HTTP version not supported."},
      {136, "Database full."},
      {137, "Database locked."},
      {199, "Unknown"},
      {200, "Authenticator is already active."},
      {201, "Authenticator is unable to register call back function."},
      {300, "USB monitor is already active."},
      {400, "ProximitySender is already started."},
      {401, "ProximitySender is running."},
      {402, "Send Radio was not specified."},
      {403, "Discovery Radio was not specified."},
      {404, "File name is not valid or file is not available."},
      {500, "Error execute AT command."},
      {501, "Unknown AT result."},
      {502, "Operation is in progress."},
      {600, "WiFi Manager is active."},
      {601, "WiFi Manager is not active."},
      {602, "Another instance of the qmbWiFiManager already exists and active."},
      {603, "No one active WiFi Manager was found."},
      {604, "No data."},
      {605, "Unable set callback function for WiFi notifications."},
      {700, "Serial port monitoring is active."},
      {800, "Wiimote device was not found or invalid Device Path."},
      {801, "Wiimote device is already installed."},
  };
  // The reference stays valid for the whole program, because the map is static.
  return texts;
}
}  // namespace

std::string qmbErrorText(std::int32_t code) {
  // Success has no text. An empty string comes back before the map is searched, so an entry for 0
  // would never be read.
  if (code == QMB_SUCCESS) return {};
  const auto& texts = errorTexts();
  const auto it = texts.find(code);
  // A code absent from the map, including any negative number, gives "Unknown error". 199 is in
  // the map and gives its own "Unknown". Example: qmbErrorText(6) is "Unknown error", and
  // qmbErrorText(43) is "Timeout.".
  return it == texts.end() ? "Unknown error" : it->second;
}

}  // namespace qmb
