// Line rates plain termios has no name for, through the kernel's termios2.
#pragma once

#include <cstdint>

namespace qmb {

// Sets input and output speed of a serial line to rate bits per second.
bool qmbSetSerialSpeed(int fd, std::uint32_t rate);

}  // namespace qmb
