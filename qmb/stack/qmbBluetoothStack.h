// The boundary to a Bluetooth stack: what every back-end offers, and which back-end serves which
// stack number.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "core/qmbConsts.h"
#include "core/qmbSink.h"
#include "core/qmbUUIDs.h"

namespace qmb {

// An inquiry length counts units of 1.28 s; stacks take 1 to 48 of them.
constexpr std::uint32_t QMB_INQUIRY_UNIT_MS = 1280;
constexpr std::uint8_t QMB_INQUIRY_LENGTH_MIN = 1;
constexpr std::uint8_t QMB_INQUIRY_LENGTH_MAX = 48;

// Outcome of a service search: the raw SDP attribute list of every record found.
struct TqmbServiceSearch {
  enum Status { ssFound, ssNotFound, ssFailed };
  Status Result = ssFailed;
  std::vector<std::vector<std::uint8_t>> AttributeLists;
};

// A pairing request the stack asks the local side to answer.
enum TqmbAuthenticationKind : std::uint8_t {
  akPinRequest,
  akNumericComparison,
  akPasskeyNotification,
  akPasskeyEntry,
};

struct TqmbAuthenticationRequest {
  TqmbBdAddr Address{};
  TqmbAuthenticationKind Kind = akPinRequest;
  std::uint32_t Value = 0;
};

struct TqmbAuthenticationAnswer {
  std::string Pin;  // UTF-8; empty refuses a PIN request
  bool Confirm = false;
  std::uint32_t Passkey = 0;
};

// Called on a stack thread; blocks that thread until the answer is known.
using TqmbAuthenticationHandler =
    std::function<TqmbAuthenticationAnswer(const TqmbAuthenticationRequest&)>;

// A radio the back-end sees but serves in no slot, and why.
struct TqmbRadioLeftOut {
  std::string Name;
  std::string Reason;
  bool operator==(const TqmbRadioLeftOut&) const = default;
};

// A connected RFCOMM link handed to a connection, or the result code of the failure.
struct TqmbRfcommLink {
  std::int32_t Result = 0;
  int Fd = -1;
};

class TqmbStackBackend {
 public:
  virtual ~TqmbStackBackend() = default;

  // 1. Open, close and the usability test. Later changes of usability are posted to the loader's
  // sink as qmbStackChangedMessage: QMB_STACK_CHANGED with WParam = stack number + 1 and
  // LParam = 1 (usable) or 0.
  virtual void Open(TqmbBluetoothApi api, TqmbSinkPtr loaderSink) = 0;
  virtual void Close() = 0;
  virtual bool IsUsable() = 0;

  // 2. The local radio.
  virtual std::optional<TqmbBdAddr> LocalAddress() = 0;
  virtual std::optional<std::string> LocalName() = 0;
  virtual bool SetLocalName(const std::string& utf8Name) = 0;

  // 3. Inquiry. Blocking stacks run Inquiry on a discovery worker: nullopt when it failed; a stop
  // request cancels it. Stacks that answer asynchronously start with StartInquiry and post
  // QMB_WIDCOMM_DISCOVERY_RESULT to replyTo, its Data a std::shared_ptr<std::vector<TqmbBdAddr>>
  // (null when the inquiry failed).
  virtual std::optional<std::vector<TqmbBdAddr>> Inquiry(std::uint8_t length, bool knownOnly,
                                                         std::stop_token stop) = 0;
  virtual std::int32_t StartInquiry(std::uint8_t length, TqmbSinkPtr replyTo) = 0;
  virtual void CancelInquiry(const TqmbSinkPtr& replyTo) = 0;

  // 4. What the stack learnt of a remote device in an inquiry.
  virtual std::optional<std::string> RemoteName(const TqmbBdAddr& address) = 0;
  virtual std::optional<std::uint32_t> RemoteClass(const TqmbBdAddr& address) = 0;

  // 5. Service search for a class UUID; the L2CAP UUID matches every service.
  virtual TqmbServiceSearch SearchServices(const TqmbBdAddr& address,
                                           const TqmbGuid& classUuid) = 0;

  // 6. Pairing with a UTF-8 PIN: QMB_SUCCESS, QMB_ALREADY_PAIRED, QMB_AUTHENTICATION_FAILED,
  // QMB_CANCELLED_BY_USER, QMB_ACCESS_DENIED or QMB_INTERNAL_ERROR. Unpair: QMB_SUCCESS or
  // QMB_INTERNAL_ERROR.
  virtual std::int32_t Pair(const TqmbBdAddr& address, const std::string& pin) = 0;
  virtual std::int32_t Unpair(const TqmbBdAddr& address) = 0;

  // 7. One authentication handler per stack; an empty handler removes it. False when the stack
  // refused the registration.
  virtual bool SetAuthenticationHandler(TqmbAuthenticationHandler handler) = 0;

  // 8. RFCOMM client: blocks (on a connection's worker) until connected, failed or stopped.
  virtual TqmbRfcommLink ConnectRfcomm(const TqmbBdAddr& address, std::uint8_t channel,
                                       bool authenticate, bool encrypt, std::stop_token stop) = 0;

  // 9. The stack whose behaviour the library's traits give this back-end; none: the stack of its
  // own number.
  virtual std::optional<TqmbBluetoothApi> ActsAs() const { return std::nullopt; }
  // The name the system gives the radio ("hci1"), empty while the slot has no radio; none when
  // the radio goes by its stack's name.
  virtual std::optional<std::string> InterfaceName() { return std::nullopt; }
  // Radios the back-end sees but serves in no slot.
  virtual std::vector<TqmbRadioLeftOut> RadiosLeftOut() { return {}; }

  // 10. Switches a radio that is off on: true, or false with the reason.
  virtual bool SwitchOn(std::string& /*reason*/) { return true; }
};

using TqmbStackBackendPtr = std::shared_ptr<TqmbStackBackend>;

// The QMB_STACK_CHANGED message a back-end posts when its usability changes.
TqmbMessage qmbStackChangedMessage(TqmbBluetoothApi api, bool usable);

// Which back-end serves which stack number, process-wide. Change it only while no TqmbAPI is
// loaded.
void qmbInstallStack(TqmbBluetoothApi api, TqmbStackBackendPtr backend);
void qmbRemoveStack(TqmbBluetoothApi api);
void qmbRemoveAllStacks();
TqmbStackBackendPtr qmbStackBackend(TqmbBluetoothApi api);

// How the operator knows a radio the system names: its interface name and its alias in double
// quotes, as in hci1 "Shop door".
std::string qmbRadioName(const std::string& interfaceName, const std::string& alias);

// The stack whose behaviour the radio of a stack number shows: its back-end's, else its own.
TqmbBluetoothApi qmbStackKind(TqmbBluetoothApi api);
// The radios the installed back-ends see but serve in no slot, each once.
std::vector<TqmbRadioLeftOut> qmbRadiosLeftOut();

}  // namespace qmb
