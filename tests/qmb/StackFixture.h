// A virtual-time loop with fake stacks installed, torn down cleanly after each test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "FakeStack.h"
#include "qmbAPI.h"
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

  VirtualLoop loop;
  ScopedEventLoop scope{loop};
  std::vector<std::string> journal;
  std::unique_ptr<TqmbAPI> api = std::make_unique<TqmbAPI>();
};

}  // namespace qmb::testing
