// The pairing agent the back-ends export to the daemon. It answers the PIN of a running Pair and
// hands every other request to the authentication handler of the radio slot whose adapter asks.
// Requests are answered on a thread of the agent's own, so the bus keeps serving other callers
// while a handler waits for its answer.
#pragma once

#include <systemd/sd-bus.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "backends/bluez/qmbBluezBus.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

class TqmbBluezAgent {
 public:
  static constexpr const char* ObjectPath = "/org/olvenar/agent";

  // Finds the slot an adapter serves; false when it serves none.
  using SlotOfAdapter = std::function<bool(const std::string& adapterPath, TqmbBluetoothApi& slot)>;

  explicit TqmbBluezAgent(SlotOfAdapter slotOf) : slotOf_(std::move(slotOf)) {}
  ~TqmbBluezAgent();
  TqmbBluezAgent(const TqmbBluezAgent&) = delete;
  TqmbBluezAgent& operator=(const TqmbBluezAgent&) = delete;

  // Exports the agent on the bus and starts answering; Stop ends both before the bus closes.
  void Start(std::shared_ptr<TqmbBluezBus> bus);
  void Stop();

  // On the bus thread: registers the agent with the daemon, as its default agent while any slot
  // has a handler. Runs whenever the daemon (re)appears.
  void Register(sd_bus* bus);
  // Stores the slot's handler; while any slot has one the agent is the daemon's default agent.
  // False when the daemon refused that.
  bool SetHandler(TqmbBluetoothApi slot, TqmbAuthenticationHandler handler);

  // While a Pair for the device runs, its PIN answers the device's PIN requests, and comparisons
  // that no handler answers are accepted.
  void BeginPairing(const std::string& devicePath, const std::string& pin);
  void EndPairing(const std::string& devicePath);

 private:
  enum class Kind { PinCode, Passkey, Confirmation, DisplayPasskey };
  struct Request {
    Kind RequestKind = Kind::PinCode;
    std::string DevicePath;
    std::uint32_t Value = 0;
    sd_bus_message* Message = nullptr;  // touched on the bus thread only
  };
  struct Answer {
    bool Accept = false;
    std::string Pin;
    std::uint32_t Passkey = 0;
  };

  static int OnMethod(sd_bus_message* message, void* userdata, sd_bus_error* error);
  void Queue(Request request);
  void Run(std::stop_token stop);
  Answer Decide(const Request& request);
  void Reply(const Request& request, const Answer& answer);
  TqmbBluezBus::Reply CallManager(const char* member, bool withCapability);
  bool AnyHandlerLocked() const;

  std::shared_ptr<TqmbBluezBus> bus_;
  mutable std::mutex mutex_;
  std::condition_variable_any queued_;
  std::deque<Request> requests_;
  const SlotOfAdapter slotOf_;
  std::array<TqmbAuthenticationHandler, QMB_STACK_COUNT> handlers_;
  std::map<std::string, std::string> pairings_;  // device path → PIN
  std::jthread thread_;
};

}  // namespace qmb
