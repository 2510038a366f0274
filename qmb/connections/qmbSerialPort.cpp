#include "connections/qmbSerialPort.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdint>

#include "connections/internal/qmbSerialSpeed.h"

namespace qmb {

namespace {

// The termios constant of a rate it names; 0 for any other rate.
speed_t namedSpeed(std::uint32_t rate) {
  static constexpr struct {
    std::uint32_t rate;
    speed_t speed;
  } kSpeeds[] = {{110, B110},     {300, B300},     {600, B600},       {1200, B1200},
                 {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
                 {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
  for (const auto& known : kSpeeds)
    if (known.rate == rate) return known.speed;
  return 0;
}

bool configure(int fd, const TqmbClientSerialParams& params) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0 || !qmbSerialLine(params, tio)) return false;
  if (tcsetattr(fd, TCSANOW, &tio) != 0) return false;
  // Rates termios has no name for go through termios2, which not every driver knows.
  const bool named = namedSpeed(params.BaudRateValue()) != 0;
  if (!named && !qmbSetSerialSpeed(fd, params.BaudRateValue())) return false;
  if (tcflush(fd, TCIOFLUSH) != 0) return false;
  // A line without modem controls, such as a pseudo-terminal, has no RTS or DTR to raise.
  int lines = TIOCM_RTS | TIOCM_DTR;
  ioctl(fd, TIOCMBIS, &lines);
  return true;
}

}  // namespace

bool qmbSerialLine(const TqmbClientSerialParams& params, termios& tio) {
  static constexpr tcflag_t kSizes[] = {0, CS5, CS6, CS7, CS8};
  if (params.ByteSize() == bs4) return false;
  cfmakeraw(&tio);
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  tio.c_cflag |= kSizes[params.ByteSize()] | CLOCAL | CREAD;
  switch (params.Parity()) {
    case paNone:
      break;
    case paOdd:
      tio.c_cflag |= PARENB | PARODD;
      break;
    case paEven:
      tio.c_cflag |= PARENB;
      break;
    case paMark:
      tio.c_cflag |= PARENB | CMSPAR | PARODD;
      break;
    case paSpace:
      tio.c_cflag |= PARENB | CMSPAR;
      break;
  }
  // termios knows one or two stop bits; one and a half becomes two.
  if (params.StopBits() != sb1) tio.c_cflag |= CSTOPB;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  const speed_t speed = namedSpeed(params.BaudRateValue());
  return speed == 0 || cfsetspeed(&tio, speed) == 0;
}

int qmbOpenSerialPort(const TqmbClientSerialParams& params) {
  const int fd = open(params.DeviceName().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!configure(fd, params)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace qmb
