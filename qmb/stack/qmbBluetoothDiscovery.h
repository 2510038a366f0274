// Radios, remote devices, their services, and the discovery that finds devices in range.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/qmbConsts.h"
#include "core/qmbExceptions.h"
#include "core/qmbObject.h"
#include "core/qmbSink.h"
#include "core/qmbUUIDs.h"

namespace qmb {

// A radio names the stack that serves it; address and name are asked of the stack.
class TqmbBluetoothRadio : public TObject {
 public:
  TqmbBluetoothApi Api = baBlueSoleil;

  void Assign(const TqmbBluetoothRadio* source);
  std::int32_t GetAddress(std::string& address) const;
  std::int32_t SetName(const std::string& name) const;
  // Switches a radio that is off on: QMB_SUCCESS, or QMB_INTERNAL_ERROR with the reason.
  std::int32_t SwitchOn(std::string& reason) const;

  // The system's name of the radio ("hci1"), or the stack's name for a radio that goes by it;
  // empty while the system's slot has no radio.
  std::string InterfaceName() const;
  // How the operator knows the radio: the system's name and the radio's name (hci1 "Shop door"),
  // or the stack's name for a radio that goes by it; empty while the slot has no radio.
  std::string DisplayName() const;
};

class TqmbBluetoothService : public TObject {
 public:
  std::uint8_t Channel = 0;
  std::string Description;
  std::uint32_t Handle = 0;
  std::string Name;
  TqmbGuid Uuid = QMB_BLUETOOTH_BASE_UUID;
};

// An owning list with the library's index checks.
template <typename T>
class TqmbOwnedList : public TObject {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  T* Items(int index) const {
    if (index < 0 || index >= Count()) {
      throw qmbEIndexOutOfBounds("Index out of bounds (" + std::to_string(index) + ").");
    }
    return items_[static_cast<std::size_t>(index)].get();
  }
  void Clear() { items_.clear(); }

 protected:
  int Append(std::unique_ptr<T> item) {
    items_.push_back(std::move(item));
    return Count() - 1;
  }

 private:
  std::vector<std::unique_ptr<T>> items_;
};

class TqmbBluetoothRadios : public TqmbOwnedList<TqmbBluetoothRadio> {
 public:
  // Appends a new radio and returns its index.
  int Add();
};

class TqmbBluetoothServices : public TqmbOwnedList<TqmbBluetoothService> {
 public:
  TqmbBluetoothService* Add();
};

class TqmbBluetoothDevice : public TObject {
 public:
  const std::string& Address() const { return address_; }
  // Validates a different text first; an invalid one raises qmbEInvalidAddress.
  void SetAddress(const std::string& address);
  void Assign(const TqmbBluetoothDevice* source);

  std::int32_t GetClassOfDevice(const TqmbBluetoothRadio* radio,
                                std::uint32_t& classOfDevice) const;
  std::int32_t GetName(const TqmbBluetoothRadio* radio, std::string& name) const;
  std::int32_t EnumServices(const TqmbBluetoothRadio* radio, TqmbBluetoothServices* services,
                            const std::optional<TqmbGuid>& serviceClass = std::nullopt) const;
  std::int32_t Pair(const TqmbBluetoothRadio* radio, const std::string& pin) const;
  std::int32_t Unpair(const TqmbBluetoothRadio* radio) const;

  // The device type 0..59 of a class-of-device value.
  static std::uint8_t GetDeviceType(std::uint32_t classOfDevice);
  // The text the application shows for a device type.
  static std::string DeviceTypeText(std::uint8_t deviceType);

 private:
  std::string address_ = "(00:00:00:00:00:00)";
};

class TqmbBluetoothDevices : public TqmbOwnedList<TqmbBluetoothDevice> {
 public:
  TqmbBluetoothDevice* Add();
  // Deep copy of another list; assigning a list to itself does nothing.
  void Assign(const TqmbBluetoothDevices* source);
};

class TqmbBluetoothDiscovery : public TObject {
 public:
  using TqmbDiscoveryCompleteEvent = std::function<void(TObject* Sender, TqmbBluetoothRadio* Radio,
                                                        TqmbBluetoothDevices* Devices)>;
  using TqmbDiscoveryStartedEvent = std::function<void(TObject* Sender, TqmbBluetoothRadio* Radio)>;

  TqmbBluetoothDiscovery();
  ~TqmbBluetoothDiscovery() override;
  TqmbBluetoothDiscovery(const TqmbBluetoothDiscovery&) = delete;
  TqmbBluetoothDiscovery& operator=(const TqmbBluetoothDiscovery&) = delete;

  static std::int32_t EnumRadios(TqmbBluetoothRadios* radios);
  std::int32_t Discover(const TqmbBluetoothRadio* radio, std::uint8_t timeout, bool knownOnly);
  std::int32_t Terminate();

  TqmbDiscoveryCompleteEvent OnDiscoveryComplete;
  TqmbDiscoveryStartedEvent OnDiscoveryStarted;

 private:
  std::int32_t StartWorker(bool knownOnly);
  void HandleMessage(const TqmbMessage& message);
  void HandleResult(const std::vector<TqmbBdAddr>* addresses);
  void CloseSink();
  void CompleteWith(TqmbBluetoothDevices* devices);

  TqmbBluetoothRadio radio_;
  std::uint8_t timeout_ = 0;
  TqmbSinkPtr sink_;
  std::stop_source worker_;
  TqmbBluetoothDevices devices_;
};

}  // namespace qmb
