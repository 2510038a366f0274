// A virtual-time loop with fake stacks installed, torn down cleanly after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FakeStack.h"
#include "qmbAPI.h"
#include "qmbBluetoothDiscovery.h"
#include "qmbVirtualLoop.h"

namespace qmb::testing {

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

}  // namespace qmb::testing
