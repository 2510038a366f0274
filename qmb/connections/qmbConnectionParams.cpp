/*
 * Validates and copies the settings a client connection owns. Every setter goes through Change, so
 * an equal value does nothing, while a different one raises unless the owner is idle, and a
 * validator may raise before anything is stored. Assign copies field by field through those
 * setters. Each override tries its own class with dynamic_cast and otherwise falls to the base,
 * which always raises. Baud rate name and value, and Bluetooth authentication and encryption, keep
 * each other consistent inside their setters.
 */
#include "connections/qmbConnectionParams.h"

#include <array>
#include <cstring>

#include "connections/qmbConnections.h"
#include "core/qmbExceptions.h"

namespace qmb {

namespace {

// Indexed by TqmbBaudRate ordinal, so its order must match the enum; brCustom is the size and has
// no entry. For example, br9600 (ordinal 6) maps to 9600.
constexpr std::array<std::uint32_t, brCustom> kBaudRates = {
    110,   300,   600,   1200,  2400,   4800,   9600,   14400,
    19200, 38400, 56000, 57600, 115200, 128000, 256000,
};

void checkBufferSize(std::uint32_t value) {
  if (value == 0) throw qmbEInvalidArgument("Invalid buffer size.");
}

bool isIrDAAddress(const std::string& text) {
  static constexpr std::string_view kAllowed = "():0123456789ABCDEFabcdef";
  // Checks the shape: 13 characters, parentheses at 0 and 12, colons at 3, 6 and 9, and then that
  // every character comes from the allowed set.
  if (text.size() != 13 || text[0] != '(' || text[12] != ')') return false;
  if (text[3] != ':' || text[6] != ':' || text[9] != ':') return false;
  for (char c : text)
    if (kAllowed.find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace

std::uint32_t qmbBaudRateValue(TqmbBaudRate rate) {
  // Values at or past brCustom give 0 rather than reading beyond the table.
  return rate < brCustom ? kBaudRates[rate] : 0;
}

TqmbBaudRate qmbBaudRateOf(std::uint32_t value) {
  for (std::size_t i = 0; i < kBaudRates.size(); ++i)
    if (kBaudRates[i] == value) return static_cast<TqmbBaudRate>(i);
  return brCustom;
}

TqmbCustomConnectionParams::TqmbCustomConnectionParams(TqmbCustomConnection* owner)
    : owner_(owner) {
  // Params objects reach the owner's IsIdle through CheckIdle, so a nil owner is refused here
  // rather than at the first setter.
  if (owner == nullptr) throw qmbEInvalidArgument("Connection is required.");
}

void TqmbCustomConnectionParams::Assign(const TqmbCustomConnectionParams* source) {
  (void)source;
  throw qmbEInvalidArgument("Cannot assign parameters of another kind.");
}

void TqmbCustomConnectionParams::CheckIdle() const {
  if (!owner_->IsIdle()) throw qmbEConnectionActive("Connection is active.");
}

void TqmbBuffers::Assign(const TqmbCustomConnectionParams* source) {
  const auto* buffers = dynamic_cast<const TqmbBuffers*>(source);
  // Any source that is not a TqmbBuffers reaches the base Assign, which raises.
  if (buffers == nullptr) return TqmbCustomConnectionParams::Assign(source);
  SetReadBuffer(buffers->ReadBuffer());
  SetWriteBuffer(buffers->WriteBuffer());
}

void TqmbBuffers::SetReadBuffer(std::uint32_t value) {
  Change(readBuffer_, value, checkBufferSize);
}

void TqmbBuffers::SetWriteBuffer(std::uint32_t value) {
  Change(writeBuffer_, value, checkBufferSize);
}

void TqmbCustomBluetoothParams::Assign(const TqmbCustomConnectionParams* source) {
  const auto* params = dynamic_cast<const TqmbCustomBluetoothParams*>(source);
  if (params == nullptr) return TqmbCustomConnectionParams::Assign(source);
  // In this order, so the coupling of Authentication and Encryption applies.
  SetAuthentication(params->Authentication());
  SetChannel(params->Channel());
  SetEncryption(params->Encryption());
  SetRadio(params->Radio());
  SetServiceUuid(params->ServiceUuid());
}

void TqmbCustomBluetoothParams::SetAuthentication(bool value) {
  // SetAuthentication and SetEncryption call each other only after a real change, and Change
  // returns false on an equal value, so the recursion stops after one hop. Clearing authentication
  // with encryption on runs SetEncryption(false), which changes nothing further.
  if (Change(authentication_, value) && !value) SetEncryption(false);
}

void TqmbCustomBluetoothParams::SetChannel(std::uint8_t value) {
  Change(channel_, value);
}

void TqmbCustomBluetoothParams::SetEncryption(bool value) {
  if (Change(encryption_, value) && value) SetAuthentication(true);
}

void TqmbCustomBluetoothParams::SetRadio(const TqmbBluetoothRadio* value) {
  // Compared by pointer, so passing the owned copy back does nothing. Any other radio is copied
  // into the owned object, which is created on first use, and the caller keeps ownership of value.
  if (value == radio_.get()) return;
  CheckIdle();
  if (value == nullptr) {
    radio_.reset();
    return;
  }
  if (!radio_) radio_ = std::make_unique<TqmbBluetoothRadio>();
  radio_->Assign(value);
}

void TqmbCustomBluetoothParams::SetServiceUuid(const TqmbGuid& value) {
  // A byte comparison of the whole GUID, since this setter does not go through Change.
  if (std::memcmp(&serviceUuid_, &value, sizeof value) == 0) return;
  CheckIdle();
  serviceUuid_ = value;
}

void TqmbClientBluetoothParams::Assign(const TqmbCustomConnectionParams* source) {
  // Address is copied only from a client source. A TqmbCustomBluetoothParams source still passes
  // the base cast and copies the rest.
  if (const auto* params = dynamic_cast<const TqmbClientBluetoothParams*>(source)) {
    SetAddress(params->Address());
  }
  TqmbCustomBluetoothParams::Assign(source);
}

void TqmbClientBluetoothParams::SetAddress(const std::string& value) {
  Change(address_, value, [](const std::string& text) {
    if (!qmbIsValidAddress(text)) {
      throw qmbEInvalidAddress(text + " is not valid bluetooth address.");
    }
  });
}

void TqmbCustomIrDAParams::Assign(const TqmbCustomConnectionParams* source) {
  const auto* params = dynamic_cast<const TqmbCustomIrDAParams*>(source);
  if (params == nullptr) return TqmbCustomConnectionParams::Assign(source);
  SetNineWire(params->NineWire());
  SetService(params->Service());
}

void TqmbCustomIrDAParams::SetNineWire(bool value) {
  Change(nineWire_, value);
}

void TqmbCustomIrDAParams::SetService(const std::string& value) {
  Change(service_, value, [](const std::string& text) {
    if (text.empty()) throw qmbEInvalidArgument("Invalid service.");
  });
}

void TqmbClientIrDAParams::Assign(const TqmbCustomConnectionParams* source) {
  if (const auto* params = dynamic_cast<const TqmbClientIrDAParams*>(source)) {
    SetAddress(params->Address());
  }
  TqmbCustomIrDAParams::Assign(source);
}

void TqmbClientIrDAParams::SetAddress(const std::string& value) {
  Change(address_, value, [](const std::string& text) {
    if (!isIrDAAddress(text)) throw qmbEInvalidAddress(text + " is not valid IrDA address.");
  });
}

void TqmbClientSerialParams::Assign(const TqmbCustomConnectionParams* source) {
  const auto* params = dynamic_cast<const TqmbClientSerialParams*>(source);
  if (params == nullptr) return TqmbCustomConnectionParams::Assign(source);
  SetBaudRate(params->BaudRate());
  // Runs after SetBaudRate, so a brCustom source ends with its own rate value. The name is
  // recomputed from that value; for example, 250000 leaves brCustom.
  SetBaudRateValue(params->BaudRateValue());
  SetByteSize(params->ByteSize());
  SetParity(params->Parity());
  SetPort(params->Port());
  SetStopBits(params->StopBits());
  SetDevicePath(params->DevicePath());
}

void TqmbClientSerialParams::SetBaudRate(TqmbBaudRate value) {
  // Writes baudRateValue_ directly: Change has already done the idle check, and calling
  // SetBaudRateValue would recompute the name.
  if (Change(baudRate_, value) && value != brCustom) baudRateValue_ = qmbBaudRateValue(value);
}

void TqmbClientSerialParams::SetBaudRateValue(std::uint32_t value) {
  const bool changed = Change(baudRateValue_, value, [](std::uint32_t rate) {
    if (rate == 0) throw qmbEInvalidArgument("Invalid BaudRate value.");
  });
  // Only a real change renames the rate, so setting the current value keeps the current name.
  if (changed) baudRate_ = qmbBaudRateOf(value);
}

void TqmbClientSerialParams::SetByteSize(TqmbByteSize value) {
  Change(byteSize_, value);
}

void TqmbClientSerialParams::SetParity(TqmbParity value) {
  Change(parity_, value);
}

void TqmbClientSerialParams::SetPort(std::uint32_t value) {
  Change(port_, value, [](std::uint32_t port) {
    if (port == 0) throw qmbEInvalidArgument("Invalid port number");
  });
}

void TqmbClientSerialParams::SetStopBits(TqmbStopBits value) {
  Change(stopBits_, value);
}

void TqmbClientSerialParams::SetDevicePath(const std::string& value) {
  Change(devicePath_, value);
}

std::string TqmbClientSerialParams::DeviceName() const {
  // SetPort rejects 0, so port_ - 1 never wraps. Port 3 with no path opens /dev/ttyS2.
  return devicePath_.empty() ? "/dev/ttyS" + std::to_string(port_ - 1) : devicePath_;
}

}  // namespace qmb
