// The machine's adapters as the system's Bluetooth daemon shows them over D-Bus: one connection
// to the daemon, kept current from its signals, shared by the back-ends of the four radio slots.
// Each adapter serves a slot of its own (see TqmbBluezSlots); a slot that gains or loses its
// adapter is posted to the loader as a change of that stack number's usability.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backends/bluez/qmbBluezAgent.h"
#include "backends/bluez/qmbBluezBus.h"
#include "backends/bluez/qmbBluezObjects.h"
#include "backends/bluez/qmbBluezSlots.h"
#include "core/qmbEventLoop.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

class TqmbBluezAdapters {
 public:
  // busAddress: a D-Bus address; empty means the system bus (DBUS_SYSTEM_BUS_ADDRESS is honoured).
  explicit TqmbBluezAdapters(std::string busAddress = {});
  ~TqmbBluezAdapters();
  TqmbBluezAdapters(const TqmbBluezAdapters&) = delete;
  TqmbBluezAdapters& operator=(const TqmbBluezAdapters&) = delete;

  // The daemon is reached while any slot is open; changes of open slots go to the loader's sink.
  void Open(TqmbBluetoothApi slot, TqmbSinkPtr loaderSink);
  void Close(TqmbBluetoothApi slot);

  // The adapter serving the slot, when it has one.
  std::optional<TqmbBluezObjects::Adapter> Served(TqmbBluetoothApi slot) const;
  // Counts the changes of the slot's adapter, so that a running inquiry notices them.
  std::uint64_t Epoch(TqmbBluetoothApi slot) const { return epochs_.at(slot); }
  std::vector<TqmbRadioLeftOut> LeftOut() const;

  std::shared_ptr<TqmbBluezBus> Bus() const;
  TqmbBluezObjects& Objects() { return objects_; }
  TqmbBluezAgent& Agent() { return agent_; }
  EventLoop& Loop() const { return *loop_; }

 private:
  static int OnInterfacesAdded(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnInterfacesRemoved(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);
  static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error* error);

  void Connect();
  void Disconnect();
  // Bus thread: follows the daemon's signals; reloads every object and registers the agent.
  void Watch(sd_bus* bus);
  void Resync(sd_bus* bus, bool announce, std::function<void()> done);
  // Bus thread: after each change, gives the adapters their slots, and posts the slots that
  // gained or lost one when announce is set.
  void AfterUpdate(bool announce);
  void OnLost();
  bool SlotOfAdapter(const std::string& adapterPath, TqmbBluetoothApi& slot) const;

  const std::string busAddress_;
  TqmbBluezObjects objects_;
  TqmbBluezAgent agent_;
  EventLoop* loop_ = nullptr;

  mutable std::mutex mutex_;  // guards what follows
  std::shared_ptr<TqmbBluezBus> bus_;
  TqmbSinkPtr loaderSink_;
  std::array<bool, QMB_STACK_COUNT> open_{};
  TqmbBluezSlots slots_;

  std::array<std::atomic<std::uint64_t>, QMB_STACK_COUNT> epochs_{};
};

}  // namespace qmb
