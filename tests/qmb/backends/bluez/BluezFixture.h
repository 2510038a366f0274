// A back-end on a mocked Bluetooth daemon, with a virtual-time loop and the loader's sink.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakeBluezDaemon.h"
#include "backends/bluez/qmbBluezBackend.h"
#include "core/qmbFuncs.h"
#include "core/qmbMessages.h"
#include "core/qmbSink.h"
#include "core/qmbVirtualLoop.h"

namespace olvenar::testing {

using namespace qmb;

inline TqmbBdAddr Addr(const std::string& text) {
  return qmbStringToAddress("(" + text + ")");
}

class BluezBackendTest : public ::testing::Test {
 protected:
  using Change = std::pair<std::intptr_t, std::intptr_t>;  // a stack change: stack + 1, usable

  void SetUp() override {
    const std::string missing = FakeBluezDaemon::MissingTool();
    if (!missing.empty()) GTEST_SKIP() << missing;
    mock = std::make_unique<FakeBluezDaemon>();
    mock->StartDaemon();
  }

  // Opens one radio slot, as the loader does, and makes it the backend under test.
  std::shared_ptr<TqmbBluezBackend> Open(TqmbBluetoothApi slot = baBlueSoleil) {
    if (!slots[0]) slots = qmbBluezBackends(mock->Address());
    backend = slots[slot];
    backend->Open(slot, loaderSink);
    return backend;
  }

  // Opens all four slots in the loader's order.
  void OpenAll() {
    for (TqmbBluetoothApi slot : {baMicrosoft, baToshiba, baBlueSoleil, baWidComm})
      Open(slot);
  }

  // Runs the loop until condition holds; the daemon's signals arrive on the back-end's own
  // thread, so this waits in real time, at most 10 s.
  bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
      loop.processPending();
      if (condition()) return true;
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Runs an inquiry on a discovery worker, as the library does; its result lands in found.
  std::stop_source StartInquiry(std::uint8_t length) {
    return loop.startWorker([this, serving = backend, length](std::stop_token stop) {
      found = serving->Inquiry(length, false, stop);
      inquiryDone = true;
    });
  }

  static constexpr const char* kAdapter1 = "org.bluez.Adapter1";
  static constexpr const char* kDevice1 = "org.bluez.Device1";
  const std::string hci0 = FakeBluezDaemon::AdapterPath("hci0");

  // Declared before the loop: a worker the loop stops last may still write them.
  std::optional<std::vector<TqmbBdAddr>> found;
  std::atomic<bool> inquiryDone{false};
  VirtualLoop loop;
  ScopedEventLoop scope{loop};
  std::vector<Change> changes;
  TqmbSinkPtr loaderSink = TqmbSink::Create([this](const TqmbMessage& message) {
    if (message.Msg == QMB_STACK_CHANGED) changes.emplace_back(message.WParam, message.LParam);
  });
  std::unique_ptr<FakeBluezDaemon> mock;
  std::array<std::shared_ptr<TqmbBluezBackend>, QMB_STACK_COUNT> slots;
  std::shared_ptr<TqmbBluezBackend> backend;
};

}  // namespace olvenar::testing
