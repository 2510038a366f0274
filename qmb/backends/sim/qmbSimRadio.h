// One simulated radio: the back-end of its stack number, in range of the phones of its air.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "backends/sim/qmbSimPhones.h"
#include "backends/sim/qmbSimPushServers.h"
#include "backends/sim/qmbSimScenario.h"
#include "backends/sim/qmbSimTimeline.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

// Every operation fails while the radio is absent from its timeline, and an authentication handler
// is refused while the loader has not opened the radio. Inquiries take their length
// x 1.28 s of scenario time and find the phones in range when they end; only phones an inquiry
// found have a name and a class for this radio. RFCOMM links reach the phones' Object Push
// servers.
class TqmbSimRadio : public TqmbStackBackend, public std::enable_shared_from_this<TqmbSimRadio> {
 public:
  TqmbSimRadio(const TqmbSimRadioProfile& profile, std::shared_ptr<const TqmbSimPhones> phones,
               std::shared_ptr<TqmbSimPushServers> pushServers, const TqmbSimClock& clock);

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
  bool Present() const;
  Milliseconds InquiryLength(std::uint8_t length) const;
  // The phones in range when an inquiry that started at startMs ends now, remembered as known;
  // nullopt when the inquiry fails.
  std::optional<std::vector<TqmbBdAddr>> EndInquiry(std::int64_t startMs);
  std::vector<TqmbBdAddr> KnownAddresses();
  // The phone, when the radio is present and its cache knows it.
  const TqmbSimPhoneProfile* KnownPhone(const TqmbBdAddr& address);
  std::optional<std::size_t> PhoneInRange(const TqmbBdAddr& address) const;
  // Whether a link to the phone may open: 0 or the result code that refuses it.
  std::int32_t AuthenticateLink(const TqmbBdAddr& address, std::size_t index, bool requested);

  void KillEdgeTimerLocked();
  void ScheduleEdgeLocked(std::int64_t afterMs);
  void CrossEdge(std::int64_t edgeMs);
  void ForgetInquiry(const TqmbSink* replyTo);

  const TqmbSimRadioProfile profile_;
  const std::shared_ptr<const TqmbSimPhones> phones_;
  const std::shared_ptr<TqmbSimPushServers> pushServers_;
  const TqmbSimClock clock_;
  const TqmbSimTimeline presence_;
  const TqmbSimTimeline inquiryFails_;

  std::mutex mutex_;
  std::string name_;
  std::set<std::size_t> known_;
  std::set<std::size_t> paired_;
  // Between the loader's Open and Close.
  bool loaded_ = false;
  TqmbBluetoothApi openedAs_ = baBlueSoleil;
  TqmbSinkPtr loaderSink_;
  TimerId edgeTimer_ = 0;
  std::map<const TqmbSink*, TimerId> asyncInquiries_;
  TqmbAuthenticationHandler authenticationHandler_;
};

}  // namespace qmb
