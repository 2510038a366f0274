/*
 * Runs the serial client connection against a real pseudo-terminal: the test holds the master side
 * as the far end of the line, and the client opens the slave by its path. Events from the client's
 * callbacks are recorded as text and awaited on the fixture loop with a real time limit. Bytes at
 * the far end are written and read directly with system calls. One test checks qmbSerialLine
 * directly on a termios structure for several byte size, parity, stop-bit and rate combinations.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StackFixture.h"
#include "connections/qmbConnections.h"
#include "connections/qmbSerialPort.h"
#include "core/qmbErrors.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Upper bound on real time spent waiting for one event.
constexpr Milliseconds kRealLimit{5000};

// The far end of the line is the master side of a pseudo-terminal; the client opens its slave.
class SerialTest : public StackFixture {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    // Raw on our side too, so bytes pass unchanged.
    termios tio{};
    tcgetattr(master, &tio);
    cfmakeraw(&tio);
    tcsetattr(master, TCSANOW, &tio);
    client.SetTransport(ctSerial);
    // The slave's name from openpty becomes the device path, which takes precedence over the port
    // number.
    client.SerialParams()->SetDevicePath(name);
    client.OnConnect = [this](TObject*, std::int32_t error) {
      events.push_back("connect " + std::to_string(error));
    };
    client.OnDisconnect = [this](TObject*) { events.push_back("disconnect"); };
    client.OnData = [this](TObject*, const std::uint8_t* data, int size) {
      events.push_back("data " + std::string(reinterpret_cast<const char*>(data),
                                             static_cast<std::size_t>(size)));
    };
    ASSERT_EQ(api->Load(), QMB_SUCCESS);
  }
  void TearDown() override {
    // Disconnects before closing the descriptors; a test that already closed master marks it with
    // -1.
    client.Disconnect();
    if (master >= 0) close(master);
    close(slave);
    StackFixture::TearDown();
  }

  bool WaitFor(const std::string& event) {
    // True once the latest event begins with the given prefix; false if the limit passes first.
    return loop.runUntil([&] { return !events.empty() && events.back().rfind(event, 0) == 0; },
                         kRealLimit);
  }

  std::string ReadMaster(std::size_t size) {
    std::string text;
    pollfd in{master, POLLIN, 0};
    // Stops once size bytes have arrived, when nothing comes for 5000 ms, or on end of file or
    // error; the caller compares whatever arrived.
    while (text.size() < size && poll(&in, 1, 5000) > 0) {
      char chunk[64];
      const ssize_t n = read(master, chunk, sizeof chunk);
      if (n <= 0) break;
      text.append(chunk, static_cast<std::size_t>(n));
    }
    return text;
  }

  int master = -1;
  int slave = -1;
  TqmbCustomClientConnection client;
  std::vector<std::string> events;
};

TEST_F(SerialTest, OpensTheLineAndCarriesBytesBothWays) {
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  ASSERT_TRUE(WaitFor("connect"));
  EXPECT_EQ(events, (std::vector<std::string>{"connect 0"}));

  const std::string command = "AT+CPBR\r";
  ASSERT_EQ(client.Write(reinterpret_cast<const std::uint8_t*>(command.data()), command.size()),
            QMB_SUCCESS);
  EXPECT_EQ(ReadMaster(command.size()), command);

  ASSERT_EQ(write(master, "OK\r\n", 4), 4);
  ASSERT_TRUE(WaitFor("data"));
  // A reply may arrive over several data callbacks, so the pieces are joined before comparing.
  std::string received;
  for (const std::string& event : events)
    if (event.rfind("data ", 0) == 0) received += event.substr(5);
  EXPECT_EQ(received, "OK\r\n");

  client.Disconnect();
  // The disconnect event is recorded within Disconnect itself.
  EXPECT_EQ(events.back(), "disconnect");
}

TEST_F(SerialTest, LineSettingsFollowTheParameters) {
  // Mark parity is PARENB | PARODD | CMSPAR and space is PARENB | CMSPAR; sb15 maps to CSTOPB just
  // as sb2 does.
  const struct {
    TqmbByteSize size;
    TqmbParity parity;
    TqmbStopBits stop;
    std::uint32_t rate;
    tcflag_t flags;  // within CSIZE | PARENB | PARODD | CMSPAR | CSTOPB
    speed_t speed;
  } cases[] = {
      {bs8, paNone, sb1, 115200, CS8, B115200},
      {bs7, paEven, sb2, 9600, CS7 | PARENB | CSTOPB, B9600},
      {bs5, paOdd, sb15, 57600, CS5 | PARENB | PARODD | CSTOPB, B57600},
      {bs6, paMark, sb1, 1200, CS6 | PARENB | PARODD | CMSPAR, B1200},
      {bs8, paSpace, sb1, 38400, CS8 | PARENB | CMSPAR, B38400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    client.SerialParams()->SetByteSize(c.size);
    client.SerialParams()->SetParity(c.parity);
    client.SerialParams()->SetStopBits(c.stop);
    client.SerialParams()->SetBaudRateValue(c.rate);
    termios tio{};
    tio.c_cflag = CRTSCTS | PARENB | CSTOPB;  // left over from an earlier user of the line
    tio.c_lflag = ICANON | ECHO;
    ASSERT_TRUE(qmbSerialLine(*client.SerialParams(), tio));
    EXPECT_EQ(tio.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), c.flags);
    // Hardware flow control left in the flags is cleared, and CLOCAL and CREAD are set in every
    // case.
    EXPECT_EQ(tio.c_cflag & (CRTSCTS | CLOCAL | CREAD), tcflag_t{CLOCAL | CREAD});
    // Canonical input and echo are turned off.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
  }
}

TEST_F(SerialTest, TheOpenedLineIsRawAtTheGivenRate) {
  client.SerialParams()->SetBaudRate(br57600);
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  termios tio{};
  ASSERT_EQ(tcgetattr(slave, &tio), 0);
  EXPECT_EQ(cfgetospeed(&tio), speed_t{B57600});
  EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
  client.Disconnect();
  // A rate termios has no name for.
  client.SerialParams()->SetBaudRateValue(250000);
  EXPECT_EQ(client.Connect(), QMB_SUCCESS);
}

TEST_F(SerialTest, ALineThatCannotBeOpenedOrSetGives2) {
  client.SerialParams()->SetDevicePath("/nonexistent/tty");
  EXPECT_EQ(client.Connect(), QMB_INTERNAL_ERROR);
  client.SerialParams()->SetDevicePath(ttyname(slave));
  client.SerialParams()->SetByteSize(bs4);  // no four-bit characters on this system
  EXPECT_EQ(client.Connect(), QMB_INTERNAL_ERROR);
  loop.runUntilIdle();
  // Neither failure produces a connect event, and the client is left unconnected.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(client.Write(reinterpret_cast<const std::uint8_t*>("x"), 1), QMB_NOT_CONNECTED);
}

TEST_F(SerialTest, HangingUpTheFarEndDisconnects) {
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  ASSERT_TRUE(WaitFor("connect"));
  ASSERT_EQ(write(master, "last", 4), 4);
  ASSERT_TRUE(WaitFor("data"));
  // Closing the master hangs up the line; -1 keeps TearDown from closing it a second time.
  close(master);
  master = -1;
  ASSERT_TRUE(WaitFor("disconnect"));
  loop.runUntilIdle();
  // Only one disconnect is reported, even after the loop settles.
  EXPECT_EQ(std::count(events.begin(), events.end(), "disconnect"), 1);
}

}  // namespace
}  // namespace olvenar::testing
