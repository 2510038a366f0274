// The stack back-end for Linux: one adapter of the system's Bluetooth daemon, reached through its
// D-Bus API, with RFCOMM and SDP through the kernel's sockets. It serves a blocking stack: the
// library runs Inquiry on a discovery worker; StartInquiry is not supported.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "backends/bluez/qmbBluezAgent.h"
#include "backends/bluez/qmbBluezBus.h"
#include "backends/bluez/qmbBluezObjects.h"
#include "core/qmbEventLoop.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

class TqmbBluezBackend : public TqmbStackBackend {
 public:
  // busAddress: a D-Bus address; empty means the system bus (DBUS_SYSTEM_BUS_ADDRESS is honoured).
  // adapter: a name such as "hci0" or an object path; empty serves the first adapter.
  explicit TqmbBluezBackend(std::string busAddress = {}, std::string adapter = {});
  ~TqmbBluezBackend() override;

  void Open(TqmbBluetoothApi api, TqmbSinkPtr loaderSink) override;
  void Close() override;
  bool IsUsable() override;

  std::optional<TqmbBdAddr> LocalAddress() override;
  std::optional<std::string> LocalName() override;
  bool SetLocalName(const std::string& utf8Name) override;

  std::optional<std::vector<TqmbBdAddr>> Inquiry(std::uint8_t length, bool knownOnly,
                                                 std::stop_token stop) override;
  std::int32_t StartInquiry(std::uint8_t length, TqmbSinkPtr replyTo) override;
  void CancelInquiry(const TqmbSinkPtr& replyTo) override;

  std::optional<std::string> RemoteName(const TqmbBdAddr& address) override;
  std::optional<std::uint32_t> RemoteClass(const TqmbBdAddr& address) override;

  TqmbServiceSearch SearchServices(const TqmbBdAddr& address, const TqmbGuid& classUuid) override;

  std::int32_t Pair(const TqmbBdAddr& address, const std::string& pin) override;
  std::int32_t Unpair(const TqmbBdAddr& address) override;

  bool SetAuthenticationHandler(TqmbAuthenticationHandler handler) override;

  TqmbRfcommLink ConnectRfcomm(const TqmbBdAddr& address, std::uint8_t channel, bool authenticate,
                               bool encrypt, std::stop_token stop) override;

 private:
  static int OnInterfacesAdded(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnInterfacesRemoved(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);

  // Bus thread: follows the daemon's signals; reloads every object and registers the agent.
  void Watch(sd_bus* bus);
  void Resync(sd_bus* bus, bool announce, std::function<void()> done);
  // Bus thread: after each change, notes a new or lost adapter, and posts a change of usability
  // to the loader when announce is set.
  void AfterUpdate(bool announce);
  void OnLost();

  std::shared_ptr<TqmbBluezBus> Bus() const;
  bool BeginDiscovery(TqmbBluezBus& bus, const std::string& adapterPath);
  void EndDiscovery(TqmbBluezBus& bus, const std::string& adapterPath);

  const std::string busAddress_;
  TqmbBluezObjects objects_;
  TqmbBluezAgent agent_;
  TqmbBluetoothApi api_ = baMicrosoft;
  TqmbSinkPtr loaderSink_;
  EventLoop* loop_ = nullptr;

  mutable std::mutex busMutex_;
  std::shared_ptr<TqmbBluezBus> bus_;

  // What the last change left served; bus thread only while open.
  std::string servedPath_;
  bool servedUsable_ = false;
  // Counts changes of the served adapter, so a running inquiry notices them.
  std::atomic<std::uint64_t> adapterEpoch_{0};

  // Inquiries on several workers share one discovery session of the daemon.
  std::mutex discoveryMutex_;
  int discoveries_ = 0;
};

}  // namespace qmb
