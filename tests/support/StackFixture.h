// A virtual-time loop with fake stacks installed, torn down cleanly after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeStack.h"
#include "core/qmbVirtualLoop.h"
#include "sender/qmbProximitySender.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

class StackFixture : public ::testing::Test {
 protected:
  // Before the derived fixture's members go: unloading still fires events into them.
  void TearDown() override {
    api.reset();
    qmbRemoveAllStacks();
  }

  std::shared_ptr<FakeStack> Install(TqmbBluetoothApi stack) {
    auto fake = std::make_shared<FakeStack>(&journal);
    qmbInstallStack(stack, fake);
    return fake;
  }

  // Installs a fake stack, loads the library and points the fixture's radio at that stack.
  std::shared_ptr<FakeStack> Load(TqmbBluetoothApi stack) {
    auto fake = Install(stack);
    EXPECT_EQ(api->Load(), 0);
    radio.Api = stack;
    return fake;
  }

  // Lets a table-driven test start over with another stack.
  void UnloadAndRemoveStacks() {
    EXPECT_EQ(api->Unload(), 0);
    qmbRemoveAllStacks();
  }

  VirtualLoop loop;
  ScopedEventLoop scope{loop};
  std::vector<std::string> journal;
  std::unique_ptr<TqmbAPI> api = std::make_unique<TqmbAPI>();
  TqmbBluetoothRadio radio;
};

// Writes every event of a proximity sender into a journal, one line each; consecutive progress
// reports of one file make one line. The handlers leave Accept and Files as they arrive.
inline void RecordSenderEvents(TqmbProximitySender& sender, std::vector<std::string>& journal) {
  const auto note = [&journal](const std::string& line) { journal.push_back(line); };
  sender.OnStarted = [note](TObject*) { note("started"); };
  sender.OnDiscoveryStarted = [note](TObject*) { note("discovery started"); };
  sender.OnDevicesFound = [note](TObject*, TqmbBluetoothDevices* devices) {
    note("found " + std::to_string(devices->Count()));
  };
  sender.OnAcceptDevice = [note](TObject*, TqmbBluetoothDevice* device, bool&) {
    note("accept " + device->Address());
  };
  sender.OnGetFiles = [note](TObject*, TqmbBluetoothDevice* device, std::vector<std::string>&) {
    note("files " + device->Address());
  };
  sender.OnDiscoveryComplete = [note](TObject*) { note("discovery complete"); };
  sender.OnStartDelay = [note](TObject*) { note("start delay"); };
  sender.OnStopDelay = [note](TObject*) { note("stop delay"); };
  sender.OnSendStarted = [note](TObject*, TqmbBluetoothDevice* device) {
    note("send " + device->Address());
  };
  sender.OnFileSendStarted = [note](TObject*, TqmbBluetoothDevice* device,
                                    const std::string& file) {
    note("file " + device->Address() + " " + file);
  };
  sender.OnProgress = [&journal](TObject*, TqmbBluetoothDevice* device, const std::string& file,
                                 std::uint32_t, std::uint32_t) {
    const std::string line = "progress " + device->Address() + " " + file;
    if (journal.empty() || journal.back() != line) journal.push_back(line);
  };
  sender.OnFileSendComplete = [note](TObject*, TqmbBluetoothDevice* device, const std::string& file,
                                     std::int32_t error) {
    note("file done " + device->Address() + " " + file + " " + std::to_string(error));
  };
  sender.OnSendComplete = [note](TObject*, TqmbBluetoothDevice* device, std::int32_t error) {
    note("complete " + device->Address() + " " + std::to_string(error));
  };
  sender.OnStartSleep = [note](TObject*) { note("start sleep"); };
  sender.OnStopSleep = [note](TObject*) { note("stop sleep"); };
  sender.OnStopped = [note](TObject*) { note("stopped"); };
  sender.OnError = [note](TObject*, const std::string& message) { note("error " + message); };
}

}  // namespace olvenar::testing
