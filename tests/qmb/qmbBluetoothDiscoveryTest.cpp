/*
 * Drives TqmbBluetoothDiscovery through each fake stack on the fixture's virtual clock. Every
 * callback is recorded as one line of text, so whole sequences of events and their times can be
 * compared at once. A Discover call returns at once and its completion arrives later on the loop.
 * The tests cover that timing, duplicate and all-zero addresses, the failure codes and their
 * order, and each way a running discovery ends early: Terminate, unloading or losing the stack,
 * destroying the object, or a handler starting the next discovery.
 */
#include <gtest/gtest.h>

#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

const TqmbBdAddr kPhoneA = qmbStringToAddress("(00:1A:2B:3C:4D:5E)");
const TqmbBdAddr kPhoneB = qmbStringToAddress("(00:1A:2B:3C:4D:5F)");
// The all-zero address, which only Toshiba drops.
const TqmbBdAddr kZero{};

class DiscoveryTest : public StackFixture {
 protected:
  // Each callback appends one line: "started <stack> @<ms>", or "complete @<ms>" followed by the
  // addresses or by " nil" when no device list is given.
  std::vector<std::string> events;
  TqmbBluetoothDiscovery discovery;

  DiscoveryTest() {
    discovery.OnDiscoveryStarted = [this](TObject* sender, TqmbBluetoothRadio* started) {
      // The sender must be the discovery object itself.
      EXPECT_EQ(sender, &discovery);
      events.push_back(std::string("started ") + qmbStackName(started->Api) + " @" +
                       std::to_string(loop.elapsedMs()));
    };
    discovery.OnDiscoveryComplete = [this](TObject*, TqmbBluetoothRadio*,
                                           TqmbBluetoothDevices* devices) {
      std::string text = "complete @" + std::to_string(loop.elapsedMs());
      // A null list means the discovery ended without a result. The tests tell this apart from an
      // empty list, which adds nothing after the time.
      if (devices == nullptr) {
        text += " nil";
      } else {
        for (int i = 0; i < devices->Count(); ++i)
          text += " " + devices->Items(i)->Address();
      }
      events.push_back(text);
    };
  }
};

TEST_F(DiscoveryTest, EnumRadiosListsUsableStacksInStackOrder) {
  // WidComm is installed first yet listed second: the order comes from the stacks, not from
  // installation.
  Install(baWidComm);
  Install(baMicrosoft);
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  TqmbBluetoothRadios radios;
  // Three stale entries that EnumRadios must replace.
  radios.Add();
  radios.Add();
  radios.Add();
  ASSERT_EQ(TqmbBluetoothDiscovery::EnumRadios(&radios), QMB_SUCCESS);
  ASSERT_EQ(radios.Count(), 2);
  EXPECT_EQ(radios.Items(0)->Api, baMicrosoft);
  EXPECT_EQ(radios.Items(1)->Api, baWidComm);
  EXPECT_THROW(TqmbBluetoothDiscovery::EnumRadios(nullptr), qmbEInvalidArgument);
}

TEST_F(DiscoveryTest, EveryStackReportsStartedThenOneCompletionWithTheDevicesInOrder) {
  for (auto stack : {baBlueSoleil, baMicrosoft, baToshiba, baWidComm}) {
    SCOPED_TRACE(qmbStackName(stack));
    events.clear();
    auto fake = Load(stack);
    // Duplicates and order survive: B, A, B is reported as B, A, B.
    fake->inquiryResult = std::vector<TqmbBdAddr>{kPhoneB, kPhoneA, kPhoneB};
    const std::int64_t start = loop.elapsedMs();
    ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
    // With a duration of 10 the completion is due exactly 12800 ms after the start; one
    // millisecond earlier, only the start event exists.
    loop.advance(Milliseconds(12799));
    ASSERT_EQ(events.size(), 1u);
    loop.advance(Milliseconds(1));
    const std::string end = std::to_string(start + 12800);
    EXPECT_EQ(
        events,
        (std::vector<std::string>{
            std::string("started ") + qmbStackName(stack) + " @" + std::to_string(start),
            "complete @" + end + " (00:1A:2B:3C:4D:5F) (00:1A:2B:3C:4D:5E) (00:1A:2B:3C:4D:5F)"}));
    // Once the discovery has completed, there is nothing left to stop.
    EXPECT_EQ(discovery.Terminate(), QMB_DISCOVERY_NOT_STARTED);
    UnloadAndRemoveStacks();
  }
}

TEST_F(DiscoveryTest, DiscoverWhileRunningReturns21EvenWithoutARadio) {
  Load(baBlueSoleil);
  ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
  // The running check comes before the radio check, so the null radio is not noticed here; once
  // stopped, the same call throws.
  EXPECT_EQ(discovery.Discover(nullptr, 10, false), QMB_DISCOVERY_ACTIVE);
  EXPECT_EQ(discovery.Terminate(), QMB_SUCCESS);
  EXPECT_THROW(discovery.Discover(nullptr, 10, false), qmbEInvalidArgument);
}

TEST_F(DiscoveryTest, PreconditionsGive13Then14) {
  // No stack loaded gives transport-not-available first; a loaded stack that is not the radio's
  // gives stack-not-available.
  EXPECT_EQ(discovery.Discover(&radio, 10, false), QMB_TRANSPORT_NOT_AVAILABLE);
  Load(baMicrosoft);
  radio.Api = baToshiba;
  EXPECT_EQ(discovery.Discover(&radio, 10, false), QMB_STACK_NOT_AVAILABLE);
  // Neither failure leaves a start event or a pending completion.
  loop.advance(Milliseconds(20000));
  EXPECT_TRUE(events.empty());
}

TEST_F(DiscoveryTest, TerminateCompletesWithNilAtOnceAndTheLateResultIsDropped) {
  for (auto stack : {baMicrosoft, baToshiba, baWidComm}) {
    SCOPED_TRACE(qmbStackName(stack));
    events.clear();
    auto fake = Load(stack);
    fake->inquiryResult = std::vector<TqmbBdAddr>{kPhoneA};
    ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
    loop.advance(Milliseconds(1000));
    ASSERT_EQ(discovery.Terminate(), QMB_SUCCESS);
    // The nil completion is delivered inside Terminate, at the current time.
    EXPECT_EQ(events.back(), "complete @" + std::to_string(loop.elapsedMs()) + " nil");
    loop.advance(Milliseconds(30000));
    // Only the start and the nil completion; the inquiry's own result is never reported.
    EXPECT_EQ(events.size(), 2u);
    // The Microsoft inquiry cannot be cancelled: its worker runs to its end unheard.
    EXPECT_EQ(fake->inquiryCancelled, stack != baMicrosoft);
    UnloadAndRemoveStacks();
  }
}

TEST_F(DiscoveryTest, FailedInquiryCompletesWithNilAndAnEmptyOneWithAnEmptyList) {
  auto fake = Load(baMicrosoft);
  // nullopt makes the inquiry fail, which gives a nil completion; the empty vector below gives a
  // completion with no addresses.
  fake->inquiryResult = std::nullopt;
  ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
  loop.advance(Milliseconds(12800));
  fake->inquiryResult = std::vector<TqmbBdAddr>{};
  ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
  loop.advance(Milliseconds(12800));
  EXPECT_EQ(events, (std::vector<std::string>{"started Microsoft @0", "complete @12800 nil",
                                              "started Microsoft @12800", "complete @25600"}));
}

TEST_F(DiscoveryTest, ToshibaDropsAllZeroAddressesOthersKeepThem) {
  for (auto stack : {baToshiba, baBlueSoleil}) {
    events.clear();
    auto fake = Load(stack);
    fake->inquiryResult = std::vector<TqmbBdAddr>{kZero, kPhoneA};
    // With the third argument true, the completion arrives without the clock moving, at @0.
    ASSERT_EQ(discovery.Discover(&radio, 10, true), QMB_SUCCESS);
    loop.runUntilIdle();
    const std::string expected = stack == baToshiba
                                     ? "complete @0 (00:1A:2B:3C:4D:5E)"
                                     : "complete @0 (00:00:00:00:00:00) (00:1A:2B:3C:4D:5E)";
    EXPECT_EQ(events.back(), expected);
    UnloadAndRemoveStacks();
  }
}

TEST_F(DiscoveryTest, UnloadAndLosingTheStackTerminateARunningDiscovery) {
  auto fake = Load(baBlueSoleil);
  ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
  loop.advance(Milliseconds(100));
  // Unloading the API ends the running discovery with a nil completion at that moment.
  ASSERT_EQ(api->Unload(), QMB_SUCCESS);
  EXPECT_EQ(events.back(), "complete @100 nil");

  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
  loop.advance(Milliseconds(100));
  // The fake reporting its stack gone ends the second discovery the same way, at 200 ms.
  fake->Announce(false);
  loop.runUntilIdle();
  EXPECT_EQ(events.back(), "complete @200 nil");
  loop.advance(Milliseconds(20000));
  // Two starts and two nil completions; neither inquiry reports later.
  EXPECT_EQ(events.size(), 4u);
}

TEST_F(DiscoveryTest, DestroyingARunningDiscoveryCompletesWithNil) {
  Load(baToshiba);
  auto running = std::make_unique<TqmbBluetoothDiscovery>();
  // Only the completion handler is copied, so no start line is recorded.
  running->OnDiscoveryComplete = discovery.OnDiscoveryComplete;
  ASSERT_EQ(running->Discover(&radio, 10, false), QMB_SUCCESS);
  loop.advance(Milliseconds(50));
  // Destroying the object delivers the nil completion from within reset.
  running.reset();
  EXPECT_EQ(events, std::vector<std::string>{"complete @50 nil"});
  loop.advance(Milliseconds(20000));
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(DiscoveryTest, AHandlerMayStartTheNextDiscoveryFromTheCompletion) {
  auto fake = Load(baBlueSoleil);
  int cycles = 0;
  // Restarting from inside the completion handler is allowed. The third completion starts nothing,
  // so three cycles fit in 3 × 12800 ms.
  discovery.OnDiscoveryComplete = [&](TObject*, TqmbBluetoothRadio* used, TqmbBluetoothDevices*) {
    if (++cycles < 3) {
      EXPECT_EQ(discovery.Discover(used, 10, false), QMB_SUCCESS);
    }
  };
  ASSERT_EQ(discovery.Discover(&radio, 10, false), QMB_SUCCESS);
  loop.advance(Milliseconds(12800 * 3));
  EXPECT_EQ(cycles, 3);
}

}  // namespace
}  // namespace olvenar::testing
