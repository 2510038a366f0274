/*
 * Tests TqmbAPI, the loader that probes the installed stack back-ends, keeps the process-wide sets
 * of available stacks and transports, and tells observers through its AfterLoad, AfterUnload and
 * OnChanged callbacks and through broadcasts to registered sinks. StackFixture supplies the api
 * under test, the event loop, and fake stacks that record their open and close calls in journal.
 * The tests check result codes, which instance may load, the order of opening and closing, and
 * when the sets change relative to callbacks and broadcasts.
 */
#include <gtest/gtest.h>

#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbMessages.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Transport bits reported whenever the API is loaded, even with no stack; a usable Bluetooth stack
// adds kBluetooth.
constexpr std::uint8_t kSerialAndReserved = 0x18;
constexpr std::uint8_t kBluetooth = 0x02;

class TqmbAPITest : public StackFixture {
 protected:
  // Names of callbacks and listener messages, in the order they fired.
  std::vector<std::string> events;

  // Tags each callback of loader with name, so tests with two instances can tell them apart.
  void Observe(TqmbAPI& loader, const std::string& name) {
    loader.AfterLoad = [this, name](TObject*) { events.push_back(name + " AfterLoad"); };
    loader.AfterUnload = [this, name](TObject*) { events.push_back(name + " AfterUnload"); };
    loader.OnChanged = [this, name](TObject*) { events.push_back(name + " OnChanged"); };
  }
};

TEST_F(TqmbAPITest, LoadsWithoutAnyStackAndFindsNoRadios) {
  Observe(*api, "api");
  EXPECT_EQ(api->Load(), QMB_SUCCESS);
  EXPECT_EQ(api->Version(), "6.10.0.0");
  EXPECT_EQ(api->Transports(), kSerialAndReserved);
  EXPECT_EQ(api->Stacks(), 0);
  EXPECT_FALSE(qmbTransportAvailable(QMB_TRANSPORT_IRDA));
  EXPECT_TRUE(qmbTransportAvailable(QMB_TRANSPORT_SERIAL));
  EXPECT_FALSE(qmbTransportAvailable(8));
  TqmbBluetoothRadios radios;
  EXPECT_EQ(TqmbBluetoothDiscovery::EnumRadios(&radios), QMB_TRANSPORT_NOT_AVAILABLE);
  EXPECT_EQ(radios.Count(), 0);
  EXPECT_EQ(events, std::vector<std::string>{"api AfterLoad"});
}

// Failed Load and Unload calls fire no callback, as the final events list shows. Only one TqmbAPI
// may be loaded at a time, and after Unload the global transport set stays empty until the other
// instance loads.
TEST_F(TqmbAPITest, LoadUnloadResultCodesAndOneInstancePerProcess) {
  TqmbAPI other;
  Observe(*api, "api");
  Observe(other, "other");
  EXPECT_EQ(api->Unload(), QMB_API_NOT_LOADED);
  EXPECT_EQ(api->Load(), QMB_SUCCESS);
  EXPECT_EQ(api->Load(), QMB_API_ALREADY_LOADED);
  EXPECT_EQ(other.Load(), QMB_API_OTHER_INSTANCE);
  EXPECT_EQ(api->Unload(), QMB_SUCCESS);
  EXPECT_FALSE(qmbTransportAvailable(QMB_TRANSPORT_SERIAL));
  EXPECT_EQ(other.Load(), QMB_SUCCESS);
  EXPECT_EQ(events,
            (std::vector<std::string>{"api AfterLoad", "api AfterUnload", "other AfterLoad"}));
}

TEST_F(TqmbAPITest, LoadWithoutAnEventLoopFailsWithOutOfResources) {
  // Without a current event loop, Load reports QMB_OUT_OF_RESOURCES; once the loop is restored, a
  // later Load succeeds.
  EventLoop::setCurrent(nullptr);
  EXPECT_EQ(api->Load(), QMB_OUT_OF_RESOURCES);
  EventLoop::setCurrent(&loop);
  EXPECT_EQ(api->Load(), QMB_SUCCESS);
}

TEST_F(TqmbAPITest, ProbesStacksInOrderAndClosesThemInUnloadOrder) {
  for (auto stack : {baBlueSoleil, baMicrosoft, baToshiba, baWidComm})
    Install(stack);
  // The Toshiba fake is still opened and closed, as the journal shows, but because it is unusable
  // it stays out of the Stacks mask.
  std::static_pointer_cast<FakeStack>(qmbStackBackend(baToshiba))->usable = false;
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  EXPECT_EQ(api->Stacks(), 0b1011);
  EXPECT_EQ(api->Transports(), kSerialAndReserved | kBluetooth);
  ASSERT_EQ(api->Unload(), QMB_SUCCESS);
  // Stacks open in the loader's own fixed order rather than the install order above, and close in
  // a different fixed order.
  EXPECT_EQ(journal, (std::vector<std::string>{"Microsoft open", "Toshiba open", "BlueSoleil open",
                                               "WidComm open", "Microsoft close", "WidComm close",
                                               "Toshiba close", "BlueSoleil close"}));
}

TEST_F(TqmbAPITest, StackChangesUpdateTheSetsPostTheChangedBroadcastAndFireOnChangedOnce) {
  auto microsoft = Install(baMicrosoft);
  Observe(*api, "api");
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  // The listener records the Bluetooth transport state at delivery, which shows that the sets are
  // updated before listeners run.
  auto listener = TqmbSink::Create([&](const TqmbMessage& message) {
    events.push_back("listener " + std::to_string(message.Msg) + " bluetooth=" +
                     std::to_string(qmbTransportAvailable(QMB_TRANSPORT_BLUETOOTH)));
  });
  qmbRegisterListener(listener);

  microsoft->Announce(true);  // repeats the current state
  loop.runUntilIdle();
  // Only a real change counts: the repeat above fired nothing, while this loss fires OnChanged
  // once and sends one listener message.
  microsoft->Announce(false);
  loop.runUntilIdle();
  EXPECT_EQ(api->Stacks(), 0);
  EXPECT_EQ(api->Transports(), kSerialAndReserved);
  microsoft->Announce(true);
  loop.runUntilIdle();
  EXPECT_TRUE(qmbStackAvailable(baMicrosoft));

  // The changed broadcast is posted: OnChanged fires before listeners see it.
  EXPECT_EQ(events,
            (std::vector<std::string>{"api AfterLoad", "api OnChanged", "listener 1029 bluetooth=0",
                                      "api OnChanged", "listener 1029 bluetooth=1"}));
  qmbUnregisterListener(listener);
}

TEST_F(TqmbAPITest, UnloadSendsTheUnloadedBroadcastWithTheSetsAlreadyCleared) {
  Install(baMicrosoft);
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  // Captured by reference so the listener can unregister itself while the broadcast is being
  // delivered.
  TqmbSinkPtr selfRemoving;
  selfRemoving = TqmbSink::Create([&](const TqmbMessage& message) {
    events.push_back("first " + std::to_string(message.Msg) +
                     " microsoft=" + std::to_string(qmbStackAvailable(baMicrosoft)));
    qmbUnregisterListener(selfRemoving);
  });
  auto second = TqmbSink::Create([&](const TqmbMessage& message) {
    events.push_back("second " + std::to_string(message.Msg));
  });
  qmbRegisterListener(selfRemoving);
  qmbRegisterListener(second);
  api->AfterUnload = [&](TObject*) { events.push_back("AfterUnload"); };

  // Unload delivers its broadcast without the loop being run. The self-removal does not keep the
  // second listener from receiving it, the stacks already read as gone, and AfterUnload fires
  // after both listeners.
  ASSERT_EQ(api->Unload(), QMB_SUCCESS);
  EXPECT_EQ(events,
            (std::vector<std::string>{"first 1028 microsoft=0", "second 1028", "AfterUnload"}));
  qmbUnregisterListener(second);
}

TEST_F(TqmbAPITest, WidCommReloadRequestReopensTheBackEndOnlyAfterItWentAway) {
  auto widcomm = Install(baWidComm);
  Observe(*api, "api");
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  // A reload request while WidComm is still available is ignored, so only the first open is
  // journaled.
  widcomm->loaderSink->Post(TqmbMessage{QMB_WIDCOMM_RELOAD});
  loop.runUntilIdle();
  EXPECT_EQ(journal, std::vector<std::string>{"WidComm open"});

  widcomm->Announce(false);
  loop.runUntilIdle();
  // usable is set before the second request so that the reopen finds the back-end usable.
  widcomm->usable = true;
  widcomm->loaderSink->Post(TqmbMessage{QMB_WIDCOMM_RELOAD});
  loop.runUntilIdle();
  EXPECT_EQ(journal, (std::vector<std::string>{"WidComm open", "WidComm close", "WidComm open"}));
  EXPECT_TRUE(qmbStackAvailable(baWidComm));
  // One OnChanged for the stack going away and one for it coming back.
  EXPECT_EQ(events, (std::vector<std::string>{"api AfterLoad", "api OnChanged", "api OnChanged"}));
}

TEST_F(TqmbAPITest, NotificationsAfterUnloadAreIgnoredAndDestructionUnloads) {
  auto microsoft = Install(baMicrosoft);
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  // Kept from the loaded session so that a notification can be posted to it after Unload.
  TqmbSinkPtr oldSink = microsoft->loaderSink;
  ASSERT_EQ(api->Unload(), QMB_SUCCESS);
  Observe(*api, "api");
  // The old sink's message must not reach the callbacks of the unloaded API.
  oldSink->Post(TqmbMessage{QMB_STACK_CHANGED, baMicrosoft + 1, 0});
  loop.runUntilIdle();
  EXPECT_TRUE(events.empty());

  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  // Destroying a loaded API unloads it, closing its stacks and clearing the global transport set.
  api.reset();
  EXPECT_EQ(journal.back(), "Microsoft close");
  EXPECT_FALSE(qmbTransportAvailable(QMB_TRANSPORT_SERIAL));
}

}  // namespace
}  // namespace olvenar::testing
