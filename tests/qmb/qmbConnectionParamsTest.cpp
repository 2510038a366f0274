/*
 * Checks the parameter objects a connection owns: buffers, Bluetooth client, IrDA client and
 * serial settings. Each is built around an owning connection whose idleness the stub controls.
 * Every setter first compares the new value with the current one, then refuses a change while the
 * connection is in use, then validates. Further tests cover defaults, properties that set each
 * other (authentication and encryption, baud rate and its value), the radio kept as a copy, how
 * the serial device name is chosen, and Assign, which copies through the same setters and follows
 * the same rules.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "connections/qmbConnectionParams.h"
#include "connections/qmbConnections.h"
#include "core/qmbExceptions.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// A connection whose idleness the test decides.
class StubConnection : public TqmbCustomConnection {
 public:
  // True means not in use; setters change values only while this is true.
  bool idle = true;

 protected:
  bool IsIdle() const override { return idle; }
  int TransportNumber() const override { return 1; }
  // The opposite of idle, so the two flags never disagree.
  bool IsConnected() const override { return !idle; }
};

template <typename Exception>
void expectThrowWithMessage(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    ADD_FAILURE() << "nothing raised, expected \"" << message << "\"";
  } catch (const Exception& error) {
    // Compares the full what() text, not just a part of it.
    EXPECT_EQ(error.what(), message);
  }
}

// Public: the setter table reaches into it.
class ParamsTest : public ::testing::Test {
 public:
  StubConnection owner;
  // Every parameter object is handed the same owner, so one flag decides whether all of them are
  // in use.
  TqmbBuffers buffers{&owner};
  TqmbClientBluetoothParams bluetooth{&owner};
  TqmbClientIrDAParams irda{&owner};
  TqmbClientSerialParams serial{&owner};
};

TEST_F(ParamsTest, DefaultsAreTheDocumentedOnes) {
  // 4096 bytes each way by default; the setter cases below use 4096 as the current value.
  EXPECT_EQ(buffers.ReadBuffer(), 4096u);
  EXPECT_EQ(buffers.WriteBuffer(), 4096u);
  EXPECT_TRUE(bluetooth.Authentication());
  EXPECT_EQ(bluetooth.Channel(), 0);
  EXPECT_FALSE(bluetooth.Encryption());
  EXPECT_EQ(bluetooth.Radio(), nullptr);
  EXPECT_EQ(bluetooth.ServiceUuid(), QMB_BLUETOOTH_BASE_UUID);
  EXPECT_EQ(bluetooth.Address(), "(00:00:00:00:00:00)");
  EXPECT_TRUE(irda.NineWire());
  EXPECT_EQ(irda.Service(), "IrDA:IrCOMM");
  EXPECT_EQ(irda.Address(), "(00:00:00:00)");
  EXPECT_EQ(serial.BaudRate(), br115200);
  EXPECT_EQ(serial.BaudRateValue(), 115200u);
  EXPECT_EQ(serial.ByteSize(), bs8);
  EXPECT_EQ(serial.Parity(), paNone);
  // Port 1 maps to /dev/ttyS0 when no path is set.
  EXPECT_EQ(serial.Port(), 1u);
  EXPECT_EQ(serial.StopBits(), sb1);
  EXPECT_EQ(serial.DeviceName(), "/dev/ttyS0");
}

TEST_F(ParamsTest, ConstructionNeedsAConnection) {
  // The exception comes from the constructor, so the object is never built.
  expectThrowWithMessage<qmbEInvalidArgument>([] { TqmbBuffers orphan(nullptr); },
                                              "Connection is required.");
}

// Each setter: a changed value while the connection is in use raises qmbEConnectionActive; the
// current value again does nothing even then; an invalid value raises its own message when idle.
struct SetterCase {
  const char* name;
  // Sets a value that differs from the default.
  std::function<void(ParamsTest&)> setOther;
  // Sets the default again, which must pass even while the connection is in use.
  std::function<void(ParamsTest&)> setCurrent;
  std::function<void(ParamsTest&)> setInvalid;  // empty when every value is valid
  const char* invalidMessage;
  // Chooses qmbEInvalidAddress instead of qmbEInvalidArgument as the expected exception.
  bool invalidIsAddress;
};

class SetterTest : public ParamsTest, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(SetterTest, ComparesThenRefusesWhileInUseThenValidates) {
  const SetterCase& c = GetParam();
  owner.idle = false;
  // The same value while in use throws nothing.
  EXPECT_NO_THROW(c.setCurrent(*this));
  expectThrowWithMessage<qmbEConnectionActive>([&] { c.setOther(*this); }, "Connection is active.");
  if (c.setInvalid) {
    // In use comes before validation.
    EXPECT_THROW(c.setInvalid(*this), qmbEConnectionActive);
    // Once idle, the invalid value reaches validation and raises its own message.
    owner.idle = true;
    if (c.invalidIsAddress) {
      expectThrowWithMessage<qmbEInvalidAddress>([&] { c.setInvalid(*this); }, c.invalidMessage);
    } else {
      expectThrowWithMessage<qmbEInvalidArgument>([&] { c.setInvalid(*this); }, c.invalidMessage);
    }
  }
  owner.idle = true;
  // The idle connection finally accepts the change.
  EXPECT_NO_THROW(c.setOther(*this));
}

// Each setter's current value is its default from DefaultsAreTheDocumentedOnes. Addresses accept
// mixed-case hex but need the parentheses and colons; zero buffer sizes, an empty IrDA service, a
// zero baud value and port 0 are refused.
const SetterCase kSetterCases[] = {
    {"ReadBuffer", [](ParamsTest& t) { t.buffers.SetReadBuffer(1); },
     [](ParamsTest& t) { t.buffers.SetReadBuffer(4096); },
     [](ParamsTest& t) { t.buffers.SetReadBuffer(0); }, "Invalid buffer size.", false},
    {"WriteBuffer", [](ParamsTest& t) { t.buffers.SetWriteBuffer(1); },
     [](ParamsTest& t) { t.buffers.SetWriteBuffer(4096); },
     [](ParamsTest& t) { t.buffers.SetWriteBuffer(0); }, "Invalid buffer size.", false},
    {"Authentication", [](ParamsTest& t) { t.bluetooth.SetAuthentication(false); },
     [](ParamsTest& t) { t.bluetooth.SetAuthentication(true); }, nullptr, "", false},
    {"Channel", [](ParamsTest& t) { t.bluetooth.SetChannel(3); },
     [](ParamsTest& t) { t.bluetooth.SetChannel(0); }, nullptr, "", false},
    {"Encryption", [](ParamsTest& t) { t.bluetooth.SetEncryption(true); },
     [](ParamsTest& t) { t.bluetooth.SetEncryption(false); }, nullptr, "", false},
    {"Radio",
     [](ParamsTest& t) {
       TqmbBluetoothRadio radio;
       // SetRadio stores a copy, as RadioIsAnOwnCopy shows, so the stored radio outlives this
       // local one.
       t.bluetooth.SetRadio(&radio);
     },
     [](ParamsTest& t) { t.bluetooth.SetRadio(nullptr); }, nullptr, "", false},
    {"ServiceUuid", [](ParamsTest& t) { t.bluetooth.SetServiceUuid(QMB_OBEX_OBJECT_PUSH_UUID); },
     [](ParamsTest& t) { t.bluetooth.SetServiceUuid(QMB_BLUETOOTH_BASE_UUID); }, nullptr, "",
     false},
    {"Bluetooth Address", [](ParamsTest& t) { t.bluetooth.SetAddress("(00:1a:2B:3C:4D:5E)"); },
     [](ParamsTest& t) { t.bluetooth.SetAddress("(00:00:00:00:00:00)"); },
     [](ParamsTest& t) { t.bluetooth.SetAddress("00:1A:2B:3C:4D:5E"); },
     "00:1A:2B:3C:4D:5E is not valid bluetooth address.", true},
    {"NineWire", [](ParamsTest& t) { t.irda.SetNineWire(false); },
     [](ParamsTest& t) { t.irda.SetNineWire(true); }, nullptr, "", false},
    {"Service", [](ParamsTest& t) { t.irda.SetService("OBEX"); },
     [](ParamsTest& t) { t.irda.SetService("IrDA:IrCOMM"); },
     [](ParamsTest& t) { t.irda.SetService(""); }, "Invalid service.", false},
    {"IrDA Address", [](ParamsTest& t) { t.irda.SetAddress("(0a:1B:2c:3D)"); },
     [](ParamsTest& t) { t.irda.SetAddress("(00:00:00:00)"); },
     [](ParamsTest& t) { t.irda.SetAddress("(00-00:00:00)"); },
     "(00-00:00:00) is not valid IrDA address.", true},
    {"BaudRate", [](ParamsTest& t) { t.serial.SetBaudRate(br9600); },
     [](ParamsTest& t) { t.serial.SetBaudRate(br115200); }, nullptr, "", false},
    {"BaudRateValue", [](ParamsTest& t) { t.serial.SetBaudRateValue(9600); },
     [](ParamsTest& t) { t.serial.SetBaudRateValue(115200); },
     [](ParamsTest& t) { t.serial.SetBaudRateValue(0); }, "Invalid BaudRate value.", false},
    {"ByteSize", [](ParamsTest& t) { t.serial.SetByteSize(bs7); },
     [](ParamsTest& t) { t.serial.SetByteSize(bs8); }, nullptr, "", false},
    {"Parity", [](ParamsTest& t) { t.serial.SetParity(paEven); },
     [](ParamsTest& t) { t.serial.SetParity(paNone); }, nullptr, "", false},
    {"Port", [](ParamsTest& t) { t.serial.SetPort(4); }, [](ParamsTest& t) { t.serial.SetPort(1); },
     [](ParamsTest& t) { t.serial.SetPort(0); }, "Invalid port number", false},
    {"StopBits", [](ParamsTest& t) { t.serial.SetStopBits(sb2); },
     [](ParamsTest& t) { t.serial.SetStopBits(sb1); }, nullptr, "", false},
    {"DevicePath", [](ParamsTest& t) { t.serial.SetDevicePath("/dev/ttyUSB0"); },
     [](ParamsTest& t) { t.serial.SetDevicePath(""); }, nullptr, "", false},
};

// Test names come from the case names with spaces removed, since gtest parameter names may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EverySetter, SetterTest, ::testing::ValuesIn(kSetterCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::erase(name, ' ');
                           return name;
                         });

TEST_F(ParamsTest, AuthenticationAndEncryptionGoTogether) {
  bluetooth.SetAuthentication(false);
  // Turning encryption on also turns authentication on.
  bluetooth.SetEncryption(true);
  EXPECT_TRUE(bluetooth.Authentication());
  EXPECT_TRUE(bluetooth.Encryption());
  // Turning authentication off takes encryption off with it.
  bluetooth.SetAuthentication(false);
  EXPECT_FALSE(bluetooth.Authentication());
  EXPECT_FALSE(bluetooth.Encryption());
  // Clearing Encryption leaves Authentication alone.
  bluetooth.SetEncryption(true);
  bluetooth.SetEncryption(false);
  EXPECT_TRUE(bluetooth.Authentication());
}

TEST_F(ParamsTest, BaudRateAndItsValueFollowEachOther) {
  // Naming a standard rate sets its value, and a value that matches a standard rate names it;
  // other values give brCustom. Choosing brCustom keeps the current value: br256000 then brCustom
  // stays at 256000.
  const struct {
    std::function<void()> set;
    TqmbBaudRate rate;
    std::uint32_t value;
  } steps[] = {
      {[&] { serial.SetBaudRateValue(57600); }, br57600, 57600},
      {[&] { serial.SetBaudRateValue(250000); }, brCustom, 250000},
      {[&] { serial.SetBaudRate(brCustom); }, brCustom, 250000},
      {[&] { serial.SetBaudRate(br110); }, br110, 110},
      {[&] { serial.SetBaudRate(br256000); }, br256000, 256000},
      {[&] { serial.SetBaudRate(brCustom); }, brCustom, 256000},
      // The value it already has does not name the rate again.
      {[&] { serial.SetBaudRateValue(256000); }, brCustom, 256000},
      {[&] { serial.SetBaudRateValue(14400); }, br14400, 14400},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    steps[i].set();
    EXPECT_EQ(serial.BaudRate(), steps[i].rate);
    EXPECT_EQ(serial.BaudRateValue(), steps[i].value);
  }
}

TEST_F(ParamsTest, RadioIsAnOwnCopy) {
  TqmbBluetoothRadio radio;
  radio.Api = baToshiba;
  bluetooth.SetRadio(&radio);
  ASSERT_NE(bluetooth.Radio(), nullptr);
  // A different address from the argument: the object stores its own copy.
  EXPECT_NE(bluetooth.Radio(), &radio);
  // Changing the original afterwards does not reach the copy.
  radio.Api = baWidComm;
  EXPECT_EQ(bluetooth.Radio()->Api, baToshiba);
  // Its own copy again is no change, even while in use.
  owner.idle = false;
  EXPECT_NO_THROW(bluetooth.SetRadio(bluetooth.Radio()));
  owner.idle = true;
  bluetooth.SetRadio(nullptr);
  EXPECT_EQ(bluetooth.Radio(), nullptr);
}

TEST_F(ParamsTest, SerialDeviceIsThePortUnlessAPathIsGiven) {
  serial.SetPort(3);
  // Port 3 gives /dev/ttyS2: the port number counts from 1 while the device names count from 0.
  EXPECT_EQ(serial.DeviceName(), "/dev/ttyS2");
  serial.SetDevicePath("/dev/pts/7");
  // A path, once set, takes precedence over the port.
  EXPECT_EQ(serial.DeviceName(), "/dev/pts/7");
}

TEST_F(ParamsTest, AssignCopiesEveryPropertyOfTheClass) {
  StubConnection other;
  TqmbBuffers sourceBuffers(&other);
  sourceBuffers.SetReadBuffer(100);
  sourceBuffers.SetWriteBuffer(200);
  // Assign copies both buffer sizes from an object with a different owner.
  buffers.Assign(&sourceBuffers);
  EXPECT_EQ(buffers.ReadBuffer(), 100u);
  EXPECT_EQ(buffers.WriteBuffer(), 200u);

  TqmbClientBluetoothParams sourceBluetooth(&other);
  TqmbBluetoothRadio radio;
  radio.Api = baWidComm;
  sourceBluetooth.SetAddress("(00:1A:2B:3C:4D:5E)");
  sourceBluetooth.SetChannel(9);
  sourceBluetooth.SetEncryption(true);
  sourceBluetooth.SetRadio(&radio);
  sourceBluetooth.SetServiceUuid(QMB_OBEX_OBJECT_PUSH_UUID);
  // Both start off here, so the values on after Assign must come from the source.
  bluetooth.SetAuthentication(false);
  bluetooth.Assign(&sourceBluetooth);
  EXPECT_EQ(bluetooth.Address(), "(00:1A:2B:3C:4D:5E)");
  EXPECT_EQ(bluetooth.Channel(), 9);
  EXPECT_TRUE(bluetooth.Authentication());
  EXPECT_TRUE(bluetooth.Encryption());
  ASSERT_NE(bluetooth.Radio(), nullptr);
  // Assign also copies the radio instead of sharing the source's pointer.
  EXPECT_NE(bluetooth.Radio(), sourceBluetooth.Radio());
  EXPECT_EQ(bluetooth.Radio()->Api, baWidComm);
  EXPECT_EQ(bluetooth.ServiceUuid(), QMB_OBEX_OBJECT_PUSH_UUID);

  TqmbClientIrDAParams sourceIrDA(&other);
  sourceIrDA.SetAddress("(01:02:03:04)");
  sourceIrDA.SetNineWire(false);
  sourceIrDA.SetService("OBEX");
  irda.Assign(&sourceIrDA);
  EXPECT_EQ(irda.Address(), "(01:02:03:04)");
  EXPECT_FALSE(irda.NineWire());
  EXPECT_EQ(irda.Service(), "OBEX");

  TqmbClientSerialParams sourceSerial(&other);
  sourceSerial.SetBaudRateValue(250000);
  sourceSerial.SetByteSize(bs7);
  sourceSerial.SetParity(paMark);
  sourceSerial.SetPort(5);
  sourceSerial.SetStopBits(sb15);
  sourceSerial.SetDevicePath("/dev/ttyUSB1");
  serial.Assign(&sourceSerial);
  // 250000 has no named rate, so brCustom comes along with it.
  EXPECT_EQ(serial.BaudRate(), brCustom);
  EXPECT_EQ(serial.BaudRateValue(), 250000u);
  EXPECT_EQ(serial.ByteSize(), bs7);
  EXPECT_EQ(serial.Parity(), paMark);
  EXPECT_EQ(serial.Port(), 5u);
  EXPECT_EQ(serial.StopBits(), sb15);
  EXPECT_EQ(serial.DeviceName(), "/dev/ttyUSB1");
}

TEST_F(ParamsTest, AssignAuthenticationBeforeEncryptionKeepsTheSourcesPair) {
  StubConnection other;
  TqmbClientBluetoothParams source(&other);
  source.SetAuthentication(false);  // both off
  bluetooth.SetEncryption(true);    // both on
  // The source has both off and the target both on; after Assign the target matches the source.
  bluetooth.Assign(&source);
  EXPECT_FALSE(bluetooth.Authentication());
  EXPECT_FALSE(bluetooth.Encryption());
}

TEST_F(ParamsTest, AssignGoesThroughTheSettersAndRefusesOtherKinds) {
  StubConnection other;
  TqmbBuffers source(&other);
  source.SetReadBuffer(1);
  owner.idle = false;
  // Assign goes through the setters, so an in-use owner refuses it just as a setter would.
  EXPECT_THROW(buffers.Assign(&source), qmbEConnectionActive);
  owner.idle = true;
  // A parameter object of another class, or none at all, is an argument error.
  EXPECT_THROW(buffers.Assign(&serial), qmbEInvalidArgument);
  EXPECT_THROW(buffers.Assign(nullptr), qmbEInvalidArgument);
  // A base Bluetooth object gives no address; the client keeps its own.
  TqmbCustomBluetoothParams plain(&other);
  plain.SetChannel(4);
  bluetooth.SetAddress("(00:1A:2B:3C:4D:5E)");
  bluetooth.Assign(&plain);
  EXPECT_EQ(bluetooth.Channel(), 4);
  EXPECT_EQ(bluetooth.Address(), "(00:1A:2B:3C:4D:5E)");
}

}  // namespace
}  // namespace olvenar::testing
