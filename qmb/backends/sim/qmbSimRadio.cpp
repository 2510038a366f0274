/*
 * Simulates one Bluetooth radio on the scenario's clock. Its presence timeline decides whether it
 * answers at all. While the stack is open, an edge timer posts a stack-changed message to the
 * loader's sink each time presence flips. Inquiries wait out their scaled length, then report the
 * phones in range of this radio's API and remember them as known. RFCOMM links to a phone become
 * real loopback sockets to that phone's push server. mutex_ guards the known and paired sets, the
 * name, the sink, the handler and the timers.
 */
#include "backends/sim/qmbSimRadio.h"

#include <algorithm>

#include "backends/sim/qmbSimRecords.h"
#include "core/qmbErrors.h"
#include "core/qmbMessages.h"

namespace qmb {

namespace {
// The same double as the literal 1.28, so scaled lengths keep their milliseconds.
constexpr double kInquiryUnitSeconds = QMB_INQUIRY_UNIT_MS / 1000.0;
static_assert(kInquiryUnitSeconds == 1.28);
}  // namespace

TqmbSimRadio::TqmbSimRadio(const TqmbSimRadioProfile& profile,
                           std::shared_ptr<const TqmbSimPhones> phones,
                           std::shared_ptr<TqmbSimPushServers> pushServers,
                           const TqmbSimClock& clock)
    : profile_(profile),
      phones_(std::move(phones)),
      pushServers_(std::move(pushServers)),
      clock_(clock),
      presence_(profile.Present, clock),
      inquiryFails_(profile.InquiryFails, clock),
      name_(profile.Name) {}

bool TqmbSimRadio::Present() const {
  return presence_.Contains(clock_.NowMs());
}

void TqmbSimRadio::Open(TqmbBluetoothApi api, TqmbSinkPtr loaderSink) {
  std::lock_guard lock(mutex_);
  // Any earlier edge timer is killed first, so repeated Open calls never leave two timers posting.
  KillEdgeTimerLocked();
  loaded_ = true;
  openedAs_ = api;
  loaderSink_ = std::move(loaderSink);
  // Scheduled from now, so the first message comes at the next presence change rather than for the
  // current state.
  ScheduleEdgeLocked(clock_.NowMs());
}

void TqmbSimRadio::Close() {
  std::lock_guard lock(mutex_);
  KillEdgeTimerLocked();
  loaded_ = false;
  loaderSink_.reset();
}

bool TqmbSimRadio::IsUsable() {
  return Present();
}

void TqmbSimRadio::KillEdgeTimerLocked() {
  if (edgeTimer_ != 0) clock_.Loop().killTimer(edgeTimer_);
  edgeTimer_ = 0;
}

void TqmbSimRadio::ScheduleEdgeLocked(std::int64_t afterMs) {
  const auto edge = presence_.NextEdge(afterMs);
  // With no later edge, presence never changes again and no timer runs.
  if (!edge) return;
  std::weak_ptr<TqmbSimRadio> weak = weak_from_this();
  const std::int64_t edgeMs = *edge;
  // An edge already past fires at once rather than with a negative delay. The weak pointer lets a
  // destroyed radio ignore the timer; this needs the radio to be owned by a shared_ptr.
  const Milliseconds delay(std::max<std::int64_t>(edgeMs - clock_.NowMs(), 0));
  edgeTimer_ = clock_.Loop().startTimer(delay, [weak, edgeMs] {
    if (auto self = weak.lock()) self->CrossEdge(edgeMs);
  });
}

// Judged at the edge itself rather than at the timer's firing time, which a real clock may
// place a little off.
void TqmbSimRadio::CrossEdge(std::int64_t edgeMs) {
  TqmbSinkPtr sink;
  {
    std::lock_guard lock(mutex_);
    edgeTimer_ = 0;
    sink = loaderSink_;
    // Scheduled from this edge rather than from now, so a late timer does not skip the next edge.
    ScheduleEdgeLocked(edgeMs);
  }
  if (!sink) return;
  sink->Post(qmbStackChangedMessage(openedAs_, presence_.Contains(edgeMs)));
}

std::optional<TqmbBdAddr> TqmbSimRadio::LocalAddress() {
  if (!Present()) return std::nullopt;
  return profile_.Address;
}

std::optional<std::string> TqmbSimRadio::LocalName() {
  if (!Present()) return std::nullopt;
  std::lock_guard lock(mutex_);
  return name_;
}

bool TqmbSimRadio::SetLocalName(const std::string& utf8Name) {
  if (!Present() || profile_.SetNameFails) return false;
  std::lock_guard lock(mutex_);
  name_ = utf8Name;
  return true;
}

Milliseconds TqmbSimRadio::InquiryLength(std::uint8_t length) const {
  // Example: a length of 8 is 10.24 seconds of scenario time, which clock_.Scaled converts for the
  // clock.
  return Milliseconds(clock_.Scaled(length * kInquiryUnitSeconds));
}

std::optional<std::vector<TqmbBdAddr>> TqmbSimRadio::Inquiry(std::uint8_t length, bool knownOnly,
                                                             std::stop_token stop) {
  const std::int64_t startMs = clock_.NowMs();
  if (!presence_.Contains(startMs)) return std::nullopt;
  // A known-only inquiry returns at once with the phones that earlier inquiries found.
  if (knownOnly) return KnownAddresses();
  EventLoop& loop = clock_.Loop();
  // The predicate never holds, so the wait lasts the full length unless a stop is requested.
  loop.waitWorker([] { return false; }, loop.now() + InquiryLength(length), stop);
  if (stop.stop_requested()) return std::nullopt;
  return EndInquiry(startMs);
}

std::int32_t TqmbSimRadio::StartInquiry(std::uint8_t length, TqmbSinkPtr replyTo) {
  const std::int64_t startMs = clock_.NowMs();
  if (!presence_.Contains(startMs)) return QMB_INTERNAL_ERROR;
  // A new inquiry for the same sink replaces the one it has pending.
  CancelInquiry(replyTo);
  std::weak_ptr<TqmbSimRadio> weakSelf = weak_from_this();
  std::weak_ptr<TqmbSink> weakSink = replyTo;
  // Through the weak pointers, the timer does nothing if the radio or the sink is gone when it
  // fires.
  const TimerId timer = replyTo->StartTimer(InquiryLength(length), [weakSelf, weakSink, startMs] {
    auto self = weakSelf.lock();
    auto sink = weakSink.lock();
    if (!self || !sink) return;
    // The entry is removed first, so a later CancelInquiry does not kill a timer that has already
    // fired.
    self->ForgetInquiry(sink.get());
    std::shared_ptr<std::vector<TqmbBdAddr>> found;
    if (auto addresses = self->EndInquiry(startMs)) {
      found = std::make_shared<std::vector<TqmbBdAddr>>(std::move(*addresses));
    }
    // found stays null when the inquiry failed, which sets a failure apart from an empty result.
    sink->Post(TqmbMessage{QMB_WIDCOMM_DISCOVERY_RESULT, 0, 0, found});
  });
  std::lock_guard lock(mutex_);
  // Keyed by the sink's address, so each sink has at most one pending inquiry.
  asyncInquiries_[replyTo.get()] = timer;
  return QMB_SUCCESS;
}

void TqmbSimRadio::CancelInquiry(const TqmbSinkPtr& replyTo) {
  TimerId timer = 0;
  {
    std::lock_guard lock(mutex_);
    const auto found = asyncInquiries_.find(replyTo.get());
    if (found == asyncInquiries_.end()) return;
    timer = found->second;
    asyncInquiries_.erase(found);
  }
  // The timer is killed after the lock is released.
  replyTo->KillTimer(timer);
}

void TqmbSimRadio::ForgetInquiry(const TqmbSink* replyTo) {
  std::lock_guard lock(mutex_);
  asyncInquiries_.erase(replyTo);
}

std::optional<std::vector<TqmbBdAddr>> TqmbSimRadio::EndInquiry(std::int64_t startMs) {
  const std::int64_t endMs = clock_.NowMs();
  // Failure is judged at the start and range at the end. An inquiry started inside an InquiryFails
  // period fails even if it ends outside it.
  if (!presence_.Contains(endMs) || inquiryFails_.Contains(startMs)) return std::nullopt;
  std::vector<TqmbBdAddr> addresses;
  std::lock_guard lock(mutex_);
  // Phones come back in scenario order, and each one becomes known for name, class and unpair.
  for (std::size_t index : phones_->AllInRange(profile_.Api, endMs)) {
    known_.insert(index);
    addresses.push_back(phones_->Profile(index).Address);
  }
  return addresses;
}

std::vector<TqmbBdAddr> TqmbSimRadio::KnownAddresses() {
  std::vector<TqmbBdAddr> addresses;
  std::lock_guard lock(mutex_);
  for (std::size_t index : known_)
    addresses.push_back(phones_->Profile(index).Address);
  return addresses;
}

const TqmbSimPhoneProfile* TqmbSimRadio::KnownPhone(const TqmbBdAddr& address) {
  if (!Present()) return nullptr;
  const auto index = phones_->Find(address);
  std::lock_guard lock(mutex_);
  // Only phones that a past inquiry found give a name or a class.
  if (!index || known_.count(*index) == 0) return nullptr;
  return &phones_->Profile(*index);
}

std::optional<std::string> TqmbSimRadio::RemoteName(const TqmbBdAddr& address) {
  const TqmbSimPhoneProfile* phone = KnownPhone(address);
  if (phone == nullptr) return std::nullopt;
  return phone->Name;
}

std::optional<std::uint32_t> TqmbSimRadio::RemoteClass(const TqmbBdAddr& address) {
  const TqmbSimPhoneProfile* phone = KnownPhone(address);
  if (phone == nullptr) return std::nullopt;
  return phone->ClassOfDevice;
}

std::optional<std::size_t> TqmbSimRadio::PhoneInRange(const TqmbBdAddr& address) const {
  const std::int64_t nowMs = clock_.NowMs();
  if (!presence_.Contains(nowMs)) return std::nullopt;
  const auto index = phones_->Find(address);
  // Both the radio and the phone must be present now, and the phone must be seen by this radio's
  // API.
  if (!index || !phones_->InRange(*index, profile_.Api, nowMs)) return std::nullopt;
  return index;
}

TqmbServiceSearch TqmbSimRadio::SearchServices(const TqmbBdAddr& address,
                                               const TqmbGuid& classUuid) {
  TqmbServiceSearch search;
  const auto index = PhoneInRange(address);
  if (!index) return search;
  for (const auto& record : phones_->Profile(*index).Records) {
    // A record that offers the class UUID is kept whole; when none does, the result is ssNotFound.
    if (qmbSimRecordOffers(record, classUuid)) search.AttributeLists.push_back(record);
  }
  search.Result =
      search.AttributeLists.empty() ? TqmbServiceSearch::ssNotFound : TqmbServiceSearch::ssFound;
  return search;
}

std::int32_t TqmbSimRadio::Pair(const TqmbBdAddr& address, const std::string& pin) {
  const auto index = PhoneInRange(address);
  if (!index) return QMB_INTERNAL_ERROR;
  const TqmbSimPhoneProfile& phone = phones_->Profile(*index);
  std::lock_guard lock(mutex_);
  // A repeated pair returns QMB_ALREADY_PAIRED before the pairing mode or the PIN is checked.
  if (paired_.count(*index) != 0) return QMB_ALREADY_PAIRED;
  switch (phone.Pairing) {
    case TqmbSimPairing::Refuse:
      return QMB_ACCESS_DENIED;
    case TqmbSimPairing::Cancel:
      return QMB_CANCELLED_BY_USER;
    case TqmbSimPairing::Accept:
      break;
  }
  // A phone without a PIN accepts any PIN.
  if (phone.Pin && *phone.Pin != pin) return QMB_AUTHENTICATION_FAILED;
  paired_.insert(*index);
  return QMB_SUCCESS;
}

std::int32_t TqmbSimRadio::Unpair(const TqmbBdAddr& address) {
  if (!Present()) return QMB_INTERNAL_ERROR;
  const auto index = phones_->Find(address);
  std::lock_guard lock(mutex_);
  // Unpair needs no range, only that this radio has found or paired the phone.
  if (!index || (known_.count(*index) == 0 && paired_.count(*index) == 0)) {
    return QMB_INTERNAL_ERROR;
  }
  paired_.erase(*index);
  return QMB_SUCCESS;
}

bool TqmbSimRadio::SetAuthenticationHandler(TqmbAuthenticationHandler handler) {
  std::lock_guard lock(mutex_);
  // A stack that is not loaded has nowhere to register a handler.
  if (handler && !loaded_) return false;
  authenticationHandler_ = std::move(handler);
  return true;
}

// Only the phone's Object Push channel takes links. The link is a loopback socket to the phone's
// server, so every byte crosses a real socket.
TqmbRfcommLink TqmbSimRadio::ConnectRfcomm(const TqmbBdAddr& address, std::uint8_t channel,
                                           bool authenticate, bool, std::stop_token stop) {
  if (stop.stop_requested()) return TqmbRfcommLink{QMB_CONNECTION_TERMINATED, -1};
  const auto index = PhoneInRange(address);
  if (!index) return TqmbRfcommLink{QMB_CONNECTION_REJECTED, -1};
  const auto& push = phones_->Profile(*index).Push;
  // Links are taken only on the channel read from the phone's Object Push record, and never in
  // refuse mode.
  if (!push || push->Mode == TqmbSimPushMode::Refuse || channel != push->Channel) {
    return TqmbRfcommLink{QMB_CONNECTION_REJECTED, -1};
  }
  // A nonzero result is an error code, passed on as it is.
  if (const std::int32_t refused = AuthenticateLink(address, *index, authenticate)) {
    return TqmbRfcommLink{refused, -1};
  }
  // Once the servers are stopped, this gives an invalid socket and the link is rejected.
  TqmbFd link = pushServers_->Connect(*index);
  if (!link.Valid()) return TqmbRfcommLink{QMB_CONNECTION_REJECTED, -1};
  // Release hands the descriptor to the caller.
  return TqmbRfcommLink{QMB_SUCCESS, link.Release()};
}

// A link that asks for authentication pairs first, and, as a real stack asks its agent, the radio
// asks its authentication handler for the PIN. A link that does not ask is refused by a phone that
// requires authentication, unless the two are paired already.
std::int32_t TqmbSimRadio::AuthenticateLink(const TqmbBdAddr& address, std::size_t index,
                                            bool requested) {
  TqmbAuthenticationHandler handler;
  {
    std::lock_guard lock(mutex_);
    // A paired phone needs no further check, whether or not authentication was asked for.
    if (paired_.count(index) != 0) return QMB_SUCCESS;
    if (!requested) {
      return phones_->Profile(index).Push->RequireAuth ? QMB_ACCESS_DENIED : QMB_SUCCESS;
    }
    // The handler is copied and called outside the lock, because Pair takes the same non-recursive
    // mutex.
    handler = authenticationHandler_;
  }
  if (!handler) return QMB_ACCESS_DENIED;
  const TqmbAuthenticationAnswer answer =
      handler(TqmbAuthenticationRequest{address, akPinRequest, 0});
  // An empty PIN counts as a refusal.
  if (answer.Pin.empty()) return QMB_ACCESS_DENIED;
  const std::int32_t result = Pair(address, answer.Pin);
  // Pair still checks range, pairing mode and PIN. A phone paired in the meantime counts as
  // success.
  return result == QMB_ALREADY_PAIRED ? QMB_SUCCESS : result;
}

}  // namespace qmb
