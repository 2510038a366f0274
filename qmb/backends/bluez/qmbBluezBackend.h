// The stack back-end for Linux: one radio slot served by the adapter the slot holds among the
// machine's adapters (TqmbBluezAdapters), with RFCOMM and SDP through the kernel's sockets. Every
// slot behaves as the socket-based stack does in the library's traits. It serves a blocking
// stack: the library runs Inquiry on a discovery worker; StartInquiry is not supported.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "backends/bluez/qmbBluezAdapters.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

class TqmbBluezBackend : public TqmbStackBackend {
 public:
  explicit TqmbBluezBackend(std::shared_ptr<TqmbBluezAdapters> adapters);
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

  std::optional<TqmbBluetoothApi> ActsAs() const override { return baMicrosoft; }
  std::optional<std::string> InterfaceName() override;
  std::vector<TqmbRadioLeftOut> RadiosLeftOut() override;
  bool SwitchOn(std::string& reason) override;

 private:
  std::optional<TqmbBluezObjects::Adapter> Served() const;
  bool SwitchOn(const TqmbBluezObjects::Adapter& adapter, std::string& reason);
  bool BeginDiscovery(TqmbBluezBus& bus, const std::string& adapterPath);
  void EndDiscovery(TqmbBluezBus& bus, const std::string& adapterPath);

  const std::shared_ptr<TqmbBluezAdapters> adapters_;
  TqmbBluetoothApi api_ = baMicrosoft;
  bool open_ = false;

  // Inquiries on several workers share one discovery session of the daemon.
  std::mutex discoveryMutex_;
  int discoveries_ = 0;
};

// The back-ends of the four radio slots, sharing one view of the machine's adapters; busAddress
// as for TqmbBluezAdapters. Index i serves stack number i.
std::array<std::shared_ptr<TqmbBluezBackend>, QMB_STACK_COUNT> qmbBluezBackends(
    const std::string& busAddress = {});

}  // namespace qmb
