// RFCOMM client connections through the kernel's Bluetooth sockets.
#pragma once

#include <cstdint>
#include <stop_token>

#include "stack/qmbBluetoothStack.h"

namespace qmb {

// Connects from the local radio to a channel of the remote device. Either flag asks the kernel for
// an authenticated, encrypted link. A stop request ends the attempt with QMB_CONNECTION_TERMINATED.
// The connected socket is handed over in blocking mode.
TqmbRfcommLink qmbBluezConnectRfcomm(const TqmbBdAddr& local, const TqmbBdAddr& remote,
                                     std::uint8_t channel, bool authenticate, bool encrypt,
                                     std::stop_token stop);

}  // namespace qmb
