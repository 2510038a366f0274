/*
 * Checks how the BlueZ back-end follows its slot's adapter on the mocked daemon: whether it is
 * usable, what it reports and which stack changes reach the loader's sink. Changes are the pairs
 * the fixture records. Daemon signals arrive on the back-end's own thread, so tests wait for them
 * with Eventually.
 */
#include <cstdlib>

#include "BluezFixture.h"
#include "core/qmbErrors.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Arrival and removal appear as {1, 1} and {1, 0}. Powering the adapter off between them adds no
// entry.
TEST_F(BluezBackendTest, AdapterComingAndGoingArePostedAsStackChangesButPoweringIsNot) {
  Open();
  EXPECT_FALSE(backend->IsUsable());

  mock->AddAdapter("hci0", "Radio");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 1; }));
  EXPECT_TRUE(backend->IsUsable());

  // A powered-off adapter keeps its slot: it is switched on when its radio is put to work.
  mock->SetProperty(hci0, kAdapter1, "Powered", "b", 0);
  mock->RemoveAdapter("hci0");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 2; }));
  EXPECT_FALSE(backend->IsUsable());
  EXPECT_EQ(changes, (std::vector<Change>{{1, 1}, {1, 0}}));
}

// An adapter present at Open makes the back-end usable at once, and no change is posted even after
// the loop runs.
TEST_F(BluezBackendTest, OpenFindsThePresentAdapterWithoutPosting) {
  mock->AddAdapter("hci0", "Front door");
  Open();
  EXPECT_TRUE(backend->IsUsable());
  EXPECT_EQ(backend->LocalAddress(), Addr("00:01:02:03:04:05"));
  EXPECT_EQ(backend->LocalName(), "Front door");
  loop.processPending();
  EXPECT_TRUE(changes.empty());
}

TEST_F(BluezBackendTest, SetLocalNameRenamesTheAdapter) {
  mock->AddAdapter("hci0", "Front door");
  Open();
  // The new name, which has a non-ASCII character, is read back from the back-end and from the
  // adapter's Alias property on the daemon.
  EXPECT_TRUE(backend->SetLocalName("Café entrance"));
  EXPECT_EQ(backend->LocalName(), "Café entrance");
  EXPECT_EQ(mock->GetString(hci0, kAdapter1, "Alias"), "Café entrance");
}

// With no adapter, each query gives nullopt, renaming fails and pairing gives QMB_INTERNAL_ERROR.
// The known-only inquiry returns directly.
TEST_F(BluezBackendTest, WithoutAnAdapterTheRadioHasNothingToTell) {
  Open();
  EXPECT_EQ(backend->LocalAddress(), std::nullopt);
  EXPECT_EQ(backend->LocalName(), std::nullopt);
  EXPECT_FALSE(backend->SetLocalName("Nobody"));
  EXPECT_EQ(backend->Inquiry(8, true, {}), std::nullopt);
  EXPECT_EQ(backend->Pair(Addr("AA:00:00:00:00:01"), "1234"), QMB_INTERNAL_ERROR);
}

// The baMicrosoft slot follows hci1, so removing hci0 posts nothing, and only hci1's removal
// arrives, as {2, 0}.
TEST_F(BluezBackendTest, ChangesOfOtherAdaptersAreNotPosted) {
  mock->AddAdapter("hci0", "First");
  mock->AddAdapter("hci1", "Second");
  Open(baMicrosoft);  // hci1's slot
  mock->RemoveAdapter("hci0");
  mock->RemoveAdapter("hci1");
  ASSERT_TRUE(Eventually([&] { return !changes.empty(); }));
  EXPECT_EQ(changes, (std::vector<Change>{{2, 0}}));
}

// A stopped daemon counts as the adapter going, and a restarted daemon with the adapter as it
// coming, in that order.
TEST_F(BluezBackendTest, DaemonRestartIsTheAdapterGoingAndComing) {
  mock->AddAdapter("hci0", "Radio");
  Open();
  mock->StopDaemon();
  ASSERT_TRUE(Eventually([&] { return changes.size() == 1; }));
  EXPECT_FALSE(backend->IsUsable());

  mock->StartDaemon();
  mock->AddAdapter("hci0", "Radio");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 2; }));
  EXPECT_TRUE(backend->IsUsable());
  EXPECT_EQ(changes, (std::vector<Change>{{1, 0}, {1, 1}}));
}

// With the bus gone, the back-end is unusable and renaming fails.
TEST_F(BluezBackendTest, LosingTheBusIsTheAdapterGoing) {
  mock->AddAdapter("hci0", "Radio");
  Open();
  mock->StopBus();
  ASSERT_TRUE(Eventually([&] { return !changes.empty(); }));
  EXPECT_EQ(changes, (std::vector<Change>{{1, 0}}));
  EXPECT_FALSE(backend->IsUsable());
  EXPECT_FALSE(backend->SetLocalName("Unreachable"));
}

// A back-end made without an address has found the bus through DBUS_SYSTEM_BUS_ADDRESS by the time
// Open returns. The variable is then restored, or removed if it was unset, so later tests see the
// same environment.
TEST_F(BluezBackendTest, WithoutABusAddressTheSystemBusOfTheEnvironmentIsUsed) {
  mock->AddAdapter("hci0", "Radio");
  const char* previous = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
  const std::string saved = previous ? previous : "";
  setenv("DBUS_SYSTEM_BUS_ADDRESS", mock->Address().c_str(), 1);
  backend = qmbBluezBackends()[baBlueSoleil];
  backend->Open(baBlueSoleil, loaderSink);
  if (previous) {
    setenv("DBUS_SYSTEM_BUS_ADDRESS", saved.c_str(), 1);
  } else {
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  }
  EXPECT_TRUE(backend->IsUsable());
}

// Close drops device queries as well. Open on the same object makes it serve the daemon's devices
// again.
TEST_F(BluezBackendTest, ClosedBackendServesNothingUntilOpenedAgain) {
  mock->AddAdapter("hci0", "Radio");
  mock->AddDevice("hci0", "AA:00:00:00:00:01", "Phone");
  Open();
  backend->Close();
  EXPECT_FALSE(backend->IsUsable());
  EXPECT_EQ(backend->LocalAddress(), std::nullopt);
  EXPECT_EQ(backend->RemoteName(Addr("AA:00:00:00:00:01")), std::nullopt);
  EXPECT_EQ(backend->Pair(Addr("AA:00:00:00:00:01"), "1234"), QMB_INTERNAL_ERROR);

  backend->Open(baBlueSoleil, loaderSink);
  EXPECT_TRUE(backend->IsUsable());
  EXPECT_EQ(backend->RemoteName(Addr("AA:00:00:00:00:01")), "Phone");
}

}  // namespace
}  // namespace olvenar::testing
