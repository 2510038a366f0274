// Shared Bluetooth types of the library.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qmb {

// A Bluetooth stack, and the radio it serves; also the bit number in the loader's stack set.
enum TqmbBluetoothApi : std::uint8_t {
  baBlueSoleil = 0,
  baMicrosoft = 1,
  baToshiba = 2,
  baWidComm = 3,
};

constexpr int QMB_STACK_COUNT = 4;

// "BlueSoleil", "Microsoft", "Toshiba" or "WidComm".
const char* qmbStackName(TqmbBluetoothApi api);
// The stack whose display name is text, compared exactly; false when there is none.
bool qmbStackFromName(const std::string& text, TqmbBluetoothApi& api);

// Six address bytes; index 5 is the most significant byte, as in the text form's first pair.
using TqmbBdAddr = std::array<std::uint8_t, 6>;

// Transport numbers of the loader's transport set.
constexpr int QMB_TRANSPORT_RAPI = 0;
constexpr int QMB_TRANSPORT_BLUETOOTH = 1;
constexpr int QMB_TRANSPORT_IRDA = 2;
constexpr int QMB_TRANSPORT_SERIAL = 3;
constexpr int QMB_TRANSPORT_RESERVED = 4;
constexpr int QMB_TRANSPORT_WLAN = 5;

}  // namespace qmb
