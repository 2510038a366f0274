/*
 * Exports a pairing agent on the daemon's bus and answers its requests. The bus thread runs
 * OnMethod, which parses each request, keeps a reference to its message and queues it. The agent's
 * own thread pops requests, picks an answer from a running Pair's PIN or from the asking slot's
 * handler, and posts the reply back to the bus thread. Handlers, pending PINs and the queue share
 * one mutex. Start must come before SetHandler can reach the daemon. Stop joins the thread,
 * rejects whatever is still queued, and only then drops the bus.
 */
#include "backends/bluez/qmbBluezAgent.h"

#include <string_view>

#include "backends/bluez/qmbBluezAddress.h"
#include "backends/bluez/qmbBluezMessages.h"
#include "core/qmbFuncs.h"

namespace qmb {

namespace {

constexpr const char* kAgentInterface = "org.bluez.Agent1";
constexpr const char* kManagerPath = "/org/bluez";
constexpr const char* kManagerInterface = "org.bluez.AgentManager1";
constexpr const char* kRejected = "org.bluez.Error.Rejected";
// Lets the daemon offer every kind of request, so the handler sees them all.
constexpr const char* kCapability = "KeyboardDisplay";
// The daemon takes PIN codes of 1 to 16 characters.
constexpr std::size_t kMaxPinBytes = 16;

// A call to the daemon's agent manager about this agent; registering also names its capability.
TqmbBluezBus::Method managerMethod(const char* member) {
  return {QMB_BLUEZ_SERVICE, kManagerPath, kManagerInterface, member};
}

TqmbBluezBus::Writer managerArguments(bool withCapability) {
  // RegisterAgent takes the object path and the capability ("os"); RequestDefaultAgent and
  // UnregisterAgent take only the path.
  return [withCapability](sd_bus_message* m) {
    return withCapability ? sd_bus_message_append(m, "os", TqmbBluezAgent::ObjectPath, kCapability)
                          : sd_bus_message_append(m, "o", TqmbBluezAgent::ObjectPath);
  };
}

}  // namespace

TqmbBluezAgent::~TqmbBluezAgent() {
  Stop();
}

void TqmbBluezAgent::Start(std::shared_ptr<TqmbBluezBus> bus) {
  bus_ = std::move(bus);
  // The export runs as a task on the bus thread. The vtable is static because sd-bus keeps
  // pointing at it while the object stays exported, and every method goes to OnMethod with this
  // agent as userdata.
  bus_->Post([this](sd_bus* bus) {
    static const sd_bus_vtable vtable[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Release", "", "", OnMethod, 0),
        SD_BUS_METHOD("RequestPinCode", "o", "s", OnMethod, 0),
        SD_BUS_METHOD("DisplayPinCode", "os", "", OnMethod, 0),
        SD_BUS_METHOD("RequestPasskey", "o", "u", OnMethod, 0),
        SD_BUS_METHOD("DisplayPasskey", "ouq", "", OnMethod, 0),
        SD_BUS_METHOD("RequestConfirmation", "ou", "", OnMethod, 0),
        SD_BUS_METHOD("RequestAuthorization", "o", "", OnMethod, 0),
        SD_BUS_METHOD("AuthorizeService", "os", "", OnMethod, 0),
        SD_BUS_METHOD("Cancel", "", "", OnMethod, 0),
        SD_BUS_VTABLE_END,
    };
    sd_bus_add_object_vtable(bus, nullptr, ObjectPath, kAgentInterface, vtable, this);
  });
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void TqmbBluezAgent::Stop() {
  // Not joinable when Start never ran or Stop already ran, so a second Stop, such as the
  // destructor's, does nothing.
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
  std::deque<Request> unanswered;
  {
    std::lock_guard lock(mutex_);
    // The queue is taken under the lock, but the replies are sent outside it. An empty Answer has
    // Accept false, so each leftover request gets a Rejected error instead of waiting forever.
    // This must happen before bus_.reset(), since Reply posts through bus_.
    unanswered.swap(requests_);
  }
  for (const auto& request : unanswered)
    Reply(request, Answer{});
  bus_.reset();
}

void TqmbBluezAgent::Register(sd_bus* bus) {
  auto call = [bus](const char* member, bool withCapability) {
    // The replies are ignored. Registration runs on the bus thread, which cannot wait for its own
    // replies.
    TqmbBluezBus::CallAsync(bus, managerMethod(member), managerArguments(withCapability),
                            [](sd_bus_message*) {});
  };
  call("RegisterAgent", true);
  bool makeDefault = false;
  {
    std::lock_guard lock(mutex_);
    makeDefault = AnyHandlerLocked();
  }
  if (makeDefault) call("RequestDefaultAgent", false);
}

TqmbBluezBus::Reply TqmbBluezAgent::CallManager(const char* member, bool withCapability) {
  return bus_->Call(managerMethod(member), managerArguments(withCapability));
}

bool TqmbBluezAgent::AnyHandlerLocked() const {
  for (const auto& handler : handlers_) {
    if (handler) return true;
  }
  return false;
}

bool TqmbBluezAgent::SetHandler(TqmbBluetoothApi slot, TqmbAuthenticationHandler handler) {
  const bool set = static_cast<bool>(handler);
  bool anySet = false;
  {
    std::lock_guard lock(mutex_);
    handlers_.at(slot) = std::move(handler);
    anySet = AnyHandlerLocked();
  }
  // Without a bus, clearing a handler counts as success and setting one as failure.
  if (!bus_) return !set;
  if (set) return CallManager("RequestDefaultAgent", false).Ok;
  // Another slot still has a handler, so the agent stays the default.
  if (anySet) return true;
  // The daemon has no way to give up the default role but to forget the agent; Pair still needs
  // it registered.
  CallManager("UnregisterAgent", false);
  return CallManager("RegisterAgent", true).Ok;
}

void TqmbBluezAgent::BeginPairing(const std::string& devicePath, const std::string& pin) {
  std::lock_guard lock(mutex_);
  pairings_[devicePath] = pin;
}

void TqmbBluezAgent::EndPairing(const std::string& devicePath) {
  std::lock_guard lock(mutex_);
  pairings_.erase(devicePath);
}

// Runs on the bus thread. It returns 1 after queueing, which leaves the method call unanswered for
// now; Reply answers it later.
int TqmbBluezAgent::OnMethod(sd_bus_message* message, void* userdata, sd_bus_error*) {
  auto* agent = static_cast<TqmbBluezAgent*>(userdata);
  const std::string_view member = sd_bus_message_get_member(message);
  Request request;
  const char* device = nullptr;
  int r = 0;
  if (member == "RequestPinCode") {
    request.RequestKind = Kind::PinCode;
    r = sd_bus_message_read(message, "o", &device);
  } else if (member == "RequestPasskey") {
    request.RequestKind = Kind::Passkey;
    r = sd_bus_message_read(message, "o", &device);
  } else if (member == "RequestConfirmation") {
    request.RequestKind = Kind::Confirmation;
    r = sd_bus_message_read(message, "ou", &device, &request.Value);
  } else if (member == "RequestAuthorization") {
    // A pairing without a number to compare: the handler confirms it like a comparison of 0.
    request.RequestKind = Kind::Confirmation;
    r = sd_bus_message_read(message, "o", &device);
  } else if (member == "DisplayPasskey") {
    std::uint16_t entered = 0;
    request.RequestKind = Kind::DisplayPasskey;
    r = sd_bus_message_read(message, "ouq", &device, &request.Value, &entered);
    // Later calls only count the digits typed on the remote side.
    if (r >= 0 && entered != 0) return sd_bus_reply_method_return(message, nullptr);
  } else if (member == "AuthorizeService") {
    // The back-end serves no incoming connections.
    return sd_bus_reply_method_errorf(message, kRejected, "Incoming connections are not served.");
  } else {
    return sd_bus_reply_method_return(message, nullptr);  // Release, Cancel, DisplayPinCode
  }
  // A failed read returns the negative error to sd-bus, which then answers the call with that
  // error.
  if (r < 0) return r;
  request.DevicePath = device;
  // The extra reference keeps the message alive until the posted reply task unrefs it.
  request.Message = sd_bus_message_ref(message);
  agent->Queue(std::move(request));
  return 1;
}

void TqmbBluezAgent::Queue(Request request) {
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }
  queued_.notify_one();
}

void TqmbBluezAgent::Run(std::stop_token stop) {
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      // With a stop_token, the wait returns false only when stop is requested and the queue is
      // empty. Requests already queued are still answered after a stop request.
      if (!queued_.wait(lock, stop, [&] { return !requests_.empty(); })) return;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    // Decide runs without the lock, so a handler may block without stalling Queue or SetHandler.
    Reply(request, Decide(request));
  }
}

TqmbBluezAgent::Answer TqmbBluezAgent::Decide(const Request& request) {
  const auto address = qmbBluezAddressFromPath(request.DevicePath);
  // A path that names no device is rejected.
  if (!address) return {};
  TqmbBluetoothApi slot = baBlueSoleil;
  // The adapter path is the device path up to its last '/': "/org/bluez/hci0/dev_…" gives
  // "/org/bluez/hci0". When no slot serves that adapter, slot keeps its initial value but is never
  // used.
  const bool served = slotOf_(request.DevicePath.substr(0, request.DevicePath.rfind('/')), slot);
  TqmbAuthenticationHandler handler;
  std::optional<std::string> pairingPin;
  {
    std::lock_guard lock(mutex_);
    // The handler and PIN are copied under the lock so the handler can be called after it is
    // released.
    if (served) handler = handlers_[slot];
    if (auto it = pairings_.find(request.DevicePath); it != pairings_.end())
      pairingPin = it->second;
  }
  auto ask = [&](TqmbAuthenticationKind kind) {
    return handler(TqmbAuthenticationRequest{*address, kind, request.Value});
  };
  switch (request.RequestKind) {
    case Kind::PinCode: {
      // A running Pair's PIN comes before the handler. If there is neither, the PIN is empty and
      // the request is rejected. Otherwise it is cut to at most 16 bytes.
      std::string pin = pairingPin ? *pairingPin : handler ? ask(akPinRequest).Pin : "";
      pin = qmbCutUtf8(pin, kMaxPinBytes);
      return {!pin.empty(), pin, 0};
    }
    case Kind::Confirmation:
      // With no handler, a comparison is accepted only while a Pair for that device is running.
      return {handler ? ask(akNumericComparison).Confirm : pairingPin.has_value(), {}, 0};
    case Kind::Passkey: {
      if (!handler) return {};
      const TqmbAuthenticationAnswer answer = ask(akPasskeyEntry);
      return {answer.Confirm, {}, answer.Passkey};
    }
    case Kind::DisplayPasskey:
      if (handler) ask(akPasskeyNotification);
      // A passkey display is always acknowledged; the handler, when set, is only told about it.
      return {true, {}, 0};
  }
  return {};
}

void TqmbBluezAgent::Reply(const Request& request, const Answer& answer) {
  sd_bus_message* message = request.Message;
  const Kind kind = request.RequestKind;
  auto send = [message, kind, answer](sd_bus*) {
    // The reply is built on the bus thread, the only thread allowed to touch the message. The
    // unref after it balances the reference taken in OnMethod.
    if (!answer.Accept) {
      sd_bus_reply_method_errorf(message, kRejected, "Refused by the local side.");
    } else if (kind == Kind::PinCode) {
      sd_bus_reply_method_return(message, "s", answer.Pin.c_str());
    } else if (kind == Kind::Passkey) {
      sd_bus_reply_method_return(message, "u", answer.Passkey);
    } else {
      sd_bus_reply_method_return(message, nullptr);
    }
    sd_bus_message_unref(message);
  };
  // A lost connection runs no more tasks: then nobody waits for the answer either.
  if (!bus_->Post(send)) sd_bus_message_unref(message);
}

}  // namespace qmb
