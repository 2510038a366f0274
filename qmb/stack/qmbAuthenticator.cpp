#include "stack/qmbAuthenticator.h"

#include <array>
#include <memory>
#include <mutex>
#include <utility>

#include "core/internal/qmbSync.h"
#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "core/qmbFuncs.h"
#include "core/qmbMessages.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/internal/qmbStackTraits.h"
#include "stack/internal/qmbWidCommUsers.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

namespace {

// A PIN request on its way to the owner thread; the handler fills PIN.
struct TqmbPINRecord {
  std::string Address;
  std::string PIN;
};

// A Simple Pairing request on its way to the owner thread.
struct TqmbMsAuth {
  std::string Address;
  TqmbAuthenticationMethod Method = amNumericComparison;
  std::uint32_t Value = 0;
  std::uint32_t Answer = 0;
  bool Confirm = false;
};

// Process-wide, under the authenticator lock: the sink of the open authenticator of each stack,
// and the PIN-request sink the BlueSoleil and Microsoft stacks share, which belongs to whichever
// of their authenticators opened last.
struct TqmbAuthenticatorRegistry {
  TqmbSync Lock;
  std::array<TqmbSinkPtr, QMB_STACK_COUNT> StackSinks;
  TqmbSinkPtr SharedPINSink;
};

TqmbAuthenticatorRegistry& registry() {
  static TqmbAuthenticatorRegistry instance;
  return instance;
}

// The stop of the worker this thread is, when a TqmbPinStopScope says so. A stack that asks its
// handler on the caller's thread (in ConnectRfcomm or Pair) then lets that worker be stopped.
thread_local std::stop_token pinStop;

// Where a stack's own requests go.
TqmbSinkPtr requestSink(TqmbBluetoothApi api) {
  auto& state = registry();
  std::lock_guard lock(state.Lock);
  return qmbStackTraits(api).SharesPINSink ? state.SharedPINSink : state.StackSinks[api];
}

std::string askPIN(const TqmbSinkPtr& sink, const std::string& address, std::stop_token stop) {
  if (!sink) return {};
  auto record = std::make_shared<TqmbPINRecord>();
  record->Address = address;
  TqmbMessage message{QMB_AUTHENTICATOR_PIN_REQUEST};
  message.Data = record;
  if (!sink->Send(std::move(message), stop)) return {};
  return record->PIN;
}

bool toMethod(TqmbAuthenticationKind kind, TqmbAuthenticationMethod& method) {
  switch (kind) {
    case akNumericComparison:
      method = amNumericComparison;
      return true;
    case akPasskeyNotification:
      method = amPasskeyNotification;
      return true;
    case akPasskeyEntry:
      method = amPasskey;
      return true;
    case akPinRequest:
      break;
  }
  return false;
}

// Runs on a stack thread and waits for the owner thread's answer; an empty answer refuses.
TqmbAuthenticationAnswer answerStack(TqmbBluetoothApi api,
                                     const TqmbAuthenticationRequest& request) {
  TqmbAuthenticationAnswer answer;
  const TqmbSinkPtr sink = requestSink(api);
  const std::string address = qmbAddressToString(request.Address);
  if (request.Kind == akPinRequest) {
    answer.Pin = qmbCutUtf8(askPIN(sink, address, pinStop), QMB_MAX_PIN_BYTES);
    return answer;
  }
  TqmbAuthenticationMethod method;
  if (!sink || !toMethod(request.Kind, method)) return answer;
  auto record = std::make_shared<TqmbMsAuth>();
  record->Address = address;
  record->Method = method;
  record->Value = request.Value;
  TqmbMessage message{QMB_AUTHENTICATOR_SSP_REQUEST, 0, 1};
  message.Data = record;
  if (sink->Send(std::move(message), pinStop) && record->Confirm) {
    answer.Confirm = true;
    answer.Passkey = record->Answer;
  }
  return answer;
}

bool registerHandler(TqmbBluetoothApi api) {
  const TqmbStackBackendPtr backend = qmbStackBackend(api);
  const bool registered =
      backend && backend->SetAuthenticationHandler([api](const TqmbAuthenticationRequest& request) {
        return answerStack(api, request);
      });
  return registered || qmbStackTraits(api).TakesHandlerSilently;
}

void unregisterHandler(TqmbBluetoothApi api) {
  if (const TqmbStackBackendPtr backend = qmbStackBackend(api)) {
    backend->SetAuthenticationHandler({});
  }
}

}  // namespace

TqmbAuthenticator::TqmbAuthenticator() = default;

TqmbAuthenticator::~TqmbAuthenticator() {
  Close();
}

void TqmbAuthenticator::SetRadio(const TqmbBluetoothRadio* value) {
  if (value == radio_.get()) return;
  if (Active()) throw qmbEAuthenticatorActive("Authenticator is active.");
  if (value == nullptr) {
    radio_.reset();
    return;
  }
  auto copy = std::make_unique<TqmbBluetoothRadio>();
  copy->Assign(value);
  radio_ = std::move(copy);
}

std::int32_t TqmbAuthenticator::Open() {
  if (!radio_) return QMB_INVALID_ARGUMENT;
  const TqmbBluetoothApi api = radio_->Api;
  if (api >= QMB_STACK_COUNT) return QMB_STACK_NOT_AVAILABLE;
  auto& state = registry();
  std::lock_guard lock(state.Lock);
  if (Active() || state.StackSinks[api]) return QMB_AUTHENTICATOR_ACTIVE;
  TqmbSinkPtr sink =
      TqmbSink::CreateOrNull([this](const TqmbMessage& message) { HandleMessage(message); });
  if (!sink) return QMB_OUT_OF_RESOURCES;
  if (!registerHandler(api)) {
    sink->Close();
    return QMB_AUTHENTICATOR_UNABLE_REGISTER;
  }
  stackUser_ = std::make_unique<TqmbWidCommUser>(api);
  sink_ = std::move(sink);
  state.StackSinks[api] = sink_;
  if (qmbStackTraits(api).SharesPINSink) state.SharedPINSink = sink_;
  qmbRegisterListener(sink_);
  return QMB_SUCCESS;
}

void TqmbAuthenticator::Close() {
  if (!Active()) return;
  const TqmbBluetoothApi api = radio_->Api;
  auto& state = registry();
  {
    std::lock_guard lock(state.Lock);
    state.StackSinks[api].reset();
    if (qmbStackTraits(api).SharesPINSink) state.SharedPINSink.reset();
  }
  // Closing the sink first releases a stack thread that waits for an answer, so a stack that
  // waits for its handler to return before it lets go of it cannot block the owner thread.
  qmbCloseListeningSink(sink_);
  unregisterHandler(api);
  stackUser_.reset();
}

void TqmbAuthenticator::HandleMessage(const TqmbMessage& message) {
  switch (message.Msg) {
    case QMB_AUTHENTICATOR_PIN_REQUEST:
      HandlePINRequest(message);
      break;
    case QMB_AUTHENTICATOR_SSP_REQUEST:
      if (message.LParam == 1) HandleSimplePairing(message);
      break;
    case QMB_API_UNLOADED:
      Close();
      break;
    case QMB_API_CHANGED:
      if (!qmbStackReachable(radio_->Api)) Close();
      break;
    default:
      break;
  }
}

void TqmbAuthenticator::HandlePINRequest(const TqmbMessage& message) {
  const auto record = std::any_cast<std::shared_ptr<TqmbPINRecord>>(message.Data);
  TqmbBluetoothDevice device;
  device.SetAddress(record->Address);
  if (OnPINRequest) OnPINRequest(this, &device, record->PIN);
}

void TqmbAuthenticator::HandleSimplePairing(const TqmbMessage& message) {
  const auto record = std::any_cast<std::shared_ptr<TqmbMsAuth>>(message.Data);
  TqmbBluetoothDevice device;
  device.SetAddress(record->Address);
  if (OnAuthenticationRequest) {
    OnAuthenticationRequest(this, &device, record->Method, record->Value, record->Answer,
                            record->Confirm);
  }
}

TqmbPinStopScope::TqmbPinStopScope(std::stop_token stop)
    : previous_(std::exchange(pinStop, stop)) {}

TqmbPinStopScope::~TqmbPinStopScope() {
  pinStop = previous_;
}

bool qmbAuthenticatorPin(TqmbBluetoothApi api, const std::string& address, std::string& pin) {
  if (api >= QMB_STACK_COUNT) return false;
  TqmbSinkPtr sink;
  {
    auto& state = registry();
    std::lock_guard lock(state.Lock);
    sink = state.StackSinks[api];
  }
  if (!sink) return false;
  pin = askPIN(sink, address, pinStop);
  return true;
}

}  // namespace qmb
