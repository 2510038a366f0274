// The parameter objects a client connection owns: buffer sizes and the settings of each transport.
// Nothing in them can change while the owning connection is in use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/qmbFuncs.h"
#include "core/qmbObject.h"
#include "core/qmbUUIDs.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

class TqmbCustomConnection;

enum TqmbBaudRate : std::uint8_t {
  br110,
  br300,
  br600,
  br1200,
  br2400,
  br4800,
  br9600,
  br14400,
  br19200,
  br38400,
  br56000,
  br57600,
  br115200,
  br128000,
  br256000,
  brCustom,
};

// Data bits = ordinal + 4.
enum TqmbByteSize : std::uint8_t { bs4, bs5, bs6, bs7, bs8 };
enum TqmbParity : std::uint8_t { paNone, paOdd, paEven, paMark, paSpace };
enum TqmbStopBits : std::uint8_t { sb1, sb15, sb2 };
enum TqmbClientTransport : std::uint8_t { ctBluetooth, ctIrDA, ctSerial };

// The rate a named value stands for; 0 for brCustom.
std::uint32_t qmbBaudRateValue(TqmbBaudRate rate);
// The named value of a rate, or brCustom.
TqmbBaudRate qmbBaudRateOf(std::uint32_t value);

class TqmbCustomConnectionParams : public TObject {
 public:
  // Raises qmbEInvalidArgument "Connection is required." for a nil owner.
  explicit TqmbCustomConnectionParams(TqmbCustomConnection* owner);
  TqmbCustomConnectionParams(const TqmbCustomConnectionParams&) = delete;
  TqmbCustomConnectionParams& operator=(const TqmbCustomConnectionParams&) = delete;

  TqmbCustomConnection* Owner() const { return owner_; }

  // Copies from a parameter object of the same class through the setters; any other source
  // raises qmbEInvalidArgument.
  virtual void Assign(const TqmbCustomConnectionParams* source);

 protected:
  // Raises qmbEConnectionActive "Connection is active." unless the owner is idle.
  void CheckIdle() const;

  // The common setter: an equal value does nothing, then the idle check, then validate(value)
  // (which raises), then the store. True when the value changed.
  template <typename T, typename Validate>
  bool Change(T& field, const T& value, Validate validate) {
    if (field == value) return false;
    CheckIdle();
    validate(value);
    field = value;
    return true;
  }
  template <typename T>
  bool Change(T& field, const T& value) {
    return Change(field, value, [](const T&) {});
  }

 private:
  TqmbCustomConnection* owner_;
};

class TqmbBuffers : public TqmbCustomConnectionParams {
 public:
  using TqmbCustomConnectionParams::TqmbCustomConnectionParams;
  void Assign(const TqmbCustomConnectionParams* source) override;

  // Size of each receive call and of the transport's receive buffer.
  std::uint32_t ReadBuffer() const { return readBuffer_; }
  void SetReadBuffer(std::uint32_t value);
  // Size of the transport's send buffer.
  std::uint32_t WriteBuffer() const { return writeBuffer_; }
  void SetWriteBuffer(std::uint32_t value);

 private:
  std::uint32_t readBuffer_ = 4096;
  std::uint32_t writeBuffer_ = 4096;
};

class TqmbCustomBluetoothParams : public TqmbCustomConnectionParams {
 public:
  using TqmbCustomConnectionParams::TqmbCustomConnectionParams;
  void Assign(const TqmbCustomConnectionParams* source) override;

  // Clearing it also clears Encryption.
  bool Authentication() const { return authentication_; }
  void SetAuthentication(bool value);
  // 0 finds the RFCOMM channel by service search for ServiceUuid.
  std::uint8_t Channel() const { return channel_; }
  void SetChannel(std::uint8_t value);
  // Setting it also sets Authentication.
  bool Encryption() const { return encryption_; }
  void SetEncryption(bool value);
  // The connection's own copy of the radio, nil when none.
  TqmbBluetoothRadio* Radio() const { return radio_.get(); }
  void SetRadio(const TqmbBluetoothRadio* value);
  const TqmbGuid& ServiceUuid() const { return serviceUuid_; }
  void SetServiceUuid(const TqmbGuid& value);

 private:
  bool authentication_ = true;
  std::uint8_t channel_ = 0;
  bool encryption_ = false;
  std::unique_ptr<TqmbBluetoothRadio> radio_;
  TqmbGuid serviceUuid_ = QMB_BLUETOOTH_BASE_UUID;
};

class TqmbClientBluetoothParams : public TqmbCustomBluetoothParams {
 public:
  using TqmbCustomBluetoothParams::TqmbCustomBluetoothParams;
  void Assign(const TqmbCustomConnectionParams* source) override;

  // Address text; a malformed one raises qmbEInvalidAddress.
  const std::string& Address() const { return address_; }
  void SetAddress(const std::string& value);

 private:
  std::string address_ = QMB_NO_ADDRESS;
};

class TqmbCustomIrDAParams : public TqmbCustomConnectionParams {
 public:
  using TqmbCustomConnectionParams::TqmbCustomConnectionParams;
  void Assign(const TqmbCustomConnectionParams* source) override;

  bool NineWire() const { return nineWire_; }
  void SetNineWire(bool value);
  // The IAS service name connected to; empty raises.
  const std::string& Service() const { return service_; }
  void SetService(const std::string& value);

 private:
  bool nineWire_ = true;
  std::string service_ = "IrDA:IrCOMM";
};

class TqmbClientIrDAParams : public TqmbCustomIrDAParams {
 public:
  using TqmbCustomIrDAParams::TqmbCustomIrDAParams;
  void Assign(const TqmbCustomConnectionParams* source) override;

  // "(XX:XX:XX:XX)"; a malformed one raises qmbEInvalidAddress.
  const std::string& Address() const { return address_; }
  void SetAddress(const std::string& value);

 private:
  std::string address_ = "(00:00:00:00)";
};

// The serial line. The device opened is DevicePath when one is set, else "/dev/ttyS" followed
// by Port - 1 (port 1 is /dev/ttyS0, as COM1 is the first serial port); USB adapters and
// pseudo-terminals are reached through DevicePath.
class TqmbClientSerialParams : public TqmbCustomConnectionParams {
 public:
  using TqmbCustomConnectionParams::TqmbCustomConnectionParams;
  void Assign(const TqmbCustomConnectionParams* source) override;

  // Also sets BaudRateValue to the named rate; brCustom leaves it as it is.
  TqmbBaudRate BaudRate() const { return baudRate_; }
  void SetBaudRate(TqmbBaudRate value);
  // Also sets BaudRate to the value naming the rate, or brCustom.
  std::uint32_t BaudRateValue() const { return baudRateValue_; }
  void SetBaudRateValue(std::uint32_t value);
  TqmbByteSize ByteSize() const { return byteSize_; }
  void SetByteSize(TqmbByteSize value);
  TqmbParity Parity() const { return parity_; }
  void SetParity(TqmbParity value);
  std::uint32_t Port() const { return port_; }
  void SetPort(std::uint32_t value);
  TqmbStopBits StopBits() const { return stopBits_; }
  void SetStopBits(TqmbStopBits value);
  // Empty means the path Port names.
  const std::string& DevicePath() const { return devicePath_; }
  void SetDevicePath(const std::string& value);
  // The device the serial path opens.
  std::string DeviceName() const;

 private:
  TqmbBaudRate baudRate_ = br115200;
  std::uint32_t baudRateValue_ = 115200;
  TqmbByteSize byteSize_ = bs8;
  TqmbParity parity_ = paNone;
  std::uint32_t port_ = 1;
  TqmbStopBits stopBits_ = sb1;
  std::string devicePath_;
};

}  // namespace qmb
