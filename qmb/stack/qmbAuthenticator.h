// The pairing handler of one radio's stack: while open, every PIN or Simple Pairing request of
// that stack becomes an event on the owner thread, and the stack's thread waits for the answer.
// It is also the PIN source of the library's own pairing.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "core/qmbMessages.h"
#include "core/qmbObject.h"
#include "core/qmbSink.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

class TqmbWidCommUser;

enum TqmbAuthenticationMethod : std::uint8_t {
  amNumericComparison = 0,
  amPasskeyNotification = 1,
  amPasskey = 2,
};

// Result codes of Open.
constexpr std::int32_t QMB_AUTHENTICATOR_ACTIVE = 200;
constexpr std::int32_t QMB_AUTHENTICATOR_UNABLE_REGISTER = 201;

// Longest PIN handed back to a stack, in UTF-8 bytes.
constexpr std::size_t QMB_MAX_PIN_BYTES = 16;

class TqmbAuthenticator : public TObject {
 public:
  using TqmbPINRequestEvent =
      std::function<void(TObject* Sender, TqmbBluetoothDevice* Device, std::string& PIN)>;
  using TqmbAuthenticationRequestEvent = std::function<void(
      TObject* Sender, TqmbBluetoothDevice* Device, TqmbAuthenticationMethod Method,
      std::uint32_t Value, std::uint32_t& Answer, bool& Confirm)>;

  TqmbAuthenticator();
  // Closes first.
  ~TqmbAuthenticator() override;
  TqmbAuthenticator(const TqmbAuthenticator&) = delete;
  TqmbAuthenticator& operator=(const TqmbAuthenticator&) = delete;

  // The own copy of the radio whose stack is served, nil when none.
  TqmbBluetoothRadio* Radio() const { return radio_.get(); }
  // Raises qmbEAuthenticatorActive while open.
  void SetRadio(const TqmbBluetoothRadio* value);

  // QMB_SUCCESS, QMB_INVALID_ARGUMENT (no radio), QMB_AUTHENTICATOR_ACTIVE (open already, here or
  // on the same stack), QMB_OUT_OF_RESOURCES (no sink), QMB_AUTHENTICATOR_UNABLE_REGISTER (the
  // stack refused the handler) or QMB_STACK_NOT_AVAILABLE (not a stack number).
  std::int32_t Open();
  void Close();
  bool Active() const { return sink_ != nullptr; }

  TqmbPINRequestEvent OnPINRequest;
  TqmbAuthenticationRequestEvent OnAuthenticationRequest;

 private:
  void HandleMessage(const TqmbMessage& message);
  void HandlePINRequest(const TqmbMessage& message);
  void HandleSimplePairing(const TqmbMessage& message);

  std::unique_ptr<TqmbBluetoothRadio> radio_;
  TqmbSinkPtr sink_;
  // While the handler is registered with its stack.
  std::unique_ptr<TqmbWidCommUser> stackUser_;
};

// The PIN the open authenticator of a stack gives for an address, for the library's own pairing.
// False when no authenticator is open on that stack. From a worker it waits until the owner
// thread answered, or until the stop of the thread's TqmbPinStopScope is requested; on the owner
// thread the event fires at once.
bool qmbAuthenticatorPin(TqmbBluetoothApi api, const std::string& address, std::string& pin);

// Lets a worker that pairs deep inside other operations stop waiting for a PIN when it is asked
// to stop, so that the owner thread can join it.
class TqmbPinStopScope {
 public:
  explicit TqmbPinStopScope(std::stop_token stop);
  ~TqmbPinStopScope();
  TqmbPinStopScope(const TqmbPinStopScope&) = delete;
  TqmbPinStopScope& operator=(const TqmbPinStopScope&) = delete;

 private:
  std::stop_token previous_;
};

}  // namespace qmb
