// Opening a serial line with termios.
#pragma once

#include <termios.h>

#include "connections/qmbConnectionParams.h"

namespace qmb {

// Makes tio a raw line with the parameters' data bits, parity, stop bits and, when termios has a
// name for it, rate. False for four-bit characters, which termios does not know.
bool qmbSerialLine(const TqmbClientSerialParams& params, termios& tio);

// Opens the device the parameters name, non-blocking, raw, with their rate, data bits, parity
// and stop bits, both directions purged and RTS and DTR raised. -1 on failure.
int qmbOpenSerialPort(const TqmbClientSerialParams& params);

}  // namespace qmb
