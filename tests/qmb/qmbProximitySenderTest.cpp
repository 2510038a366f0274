// The sender's cycle on a scripted stack: what it decides before any push, its checks, its
// properties and how it leaves the loop.
#include <gmock/gmock.h>

#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"
#include "core/qmbMessages.h"
#include "sender/qmbProximitySender.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The two phones the fake inquiry reports, written in the bracketed form that device addresses
// take in the recorded events.
constexpr const char* kPhoneA = "(00:00:00:00:00:0A)";
constexpr const char* kPhoneB = "(00:00:00:00:00:0B)";

class ProximitySenderTest : public StackFixture {
 protected:
  // Each inquiry takes one second on the loop's clock and finds both phones; the same radio serves
  // for both discovery and sending.
  void SetUp() override {
    fake = Load(baMicrosoft);
    fake->inquiryTime = 1000ms;
    fake->inquiryResult =
        std::vector<TqmbBdAddr>{qmbStringToAddress(kPhoneA), qmbStringToAddress(kPhoneB)};
    RecordSenderEvents(sender, events);
    sender.SetSendRadio(&radio);
    sender.SetDiscoveryRadio(&radio);
  }

  // Starts the sender and lets its first discovery run to its end.
  void StartAndDiscover() {
    ASSERT_EQ(sender.Start(), QMB_SUCCESS);
    // Running until idle lets the work that Start queues begin the discovery before the clock
    // moves, so advancing by the inquiry time then ends it.
    loop.runUntilIdle();
    Advance(fake->inquiryTime);
  }

  // Advancing only fires timers that fall due; the idle run that follows handles the work those
  // timers queued.
  void Advance(Milliseconds span) {
    loop.advance(span);
    loop.runUntilIdle();
  }

  void AcceptAll() {
    // Replaces the accept handler with one that still records the device but accepts it; without
    // this, the recorded cycles show every device declined.
    sender.OnAcceptDevice = [this](TObject*, TqmbBluetoothDevice* device, bool& accept) {
      events.push_back("accept " + device->Address());
      accept = true;
    };
  }

  // Giving each device a file is what turns an accepted device into a job; with an empty list the
  // cycle goes straight to the sleep, as the "no files" case shows.
  void GiveFiles() {
    sender.OnGetFiles = [this](TObject*, TqmbBluetoothDevice* device,
                               std::vector<std::string>& files) {
      events.push_back("files " + device->Address());
      files.push_back("/nowhere/promo.jpg");
    };
  }

  std::shared_ptr<FakeStack> fake;
  std::vector<std::string> events;
  TqmbProximitySender sender;
};

TEST_F(ProximitySenderTest, StartRefusesInTheDocumentedOrderAndChangesNothing) {
  TqmbProximitySender other;
  TqmbBluetoothRadio toshiba;
  toshiba.Api = baToshiba;
  other.SetSendRadio(&toshiba);
  // Refusals come in this order: no send radio, then no discovery radio, then a stack that is not
  // loaded, then no current event loop; none of them adds an event.
  EXPECT_EQ(other.Start(), QMB_DISCOVERY_RADIO_MISSING) << "no discovery radio";
  other.SetDiscoveryRadio(&radio);
  EXPECT_EQ(other.Start(), QMB_STACK_NOT_AVAILABLE) << "a stack that is not there";
  other.SetSendRadio(&radio);
  EventLoop::setCurrent(nullptr);
  EXPECT_EQ(other.Start(), QMB_OUT_OF_RESOURCES) << "no loop for the sink";
  EventLoop::setCurrent(&loop);

  TqmbProximitySender bare;
  EXPECT_EQ(bare.Start(), QMB_SEND_RADIO_MISSING) << "no radio at all";

  ASSERT_EQ(sender.Start(), QMB_SUCCESS);
  // RadiosInUse is a bitmask shared by all senders, with one bit per stack at 1 << its API value;
  // a set bit makes another sender's Start fail with QMB_SENDER_RUNNING.
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), 1u << baMicrosoft);
  EXPECT_EQ(sender.Start(), QMB_SENDER_ALREADY_STARTED);
  EXPECT_EQ(other.Start(), QMB_SENDER_RUNNING) << "the stack belongs to the first sender";
  EXPECT_FALSE(other.Active());
  EXPECT_THAT(events, ElementsAre("started"));

  sender.Stop();
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), 0u);
  EXPECT_EQ(other.Start(), QMB_SUCCESS) << "free again after the first one stopped";
  // Unloading the library stops the second sender and frees its bit, and a later Start then finds
  // no transport.
  EXPECT_EQ(api->Unload(), QMB_SUCCESS);
  EXPECT_FALSE(other.Active()) << "the unloaded broadcast stops a sender";
  EXPECT_EQ(other.Start(), QMB_TRANSPORT_NOT_AVAILABLE);
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), 0u);
}

// Cycles that end their discovery without a job go straight to the sleep.
struct NoJobCycle {
  const char* name;
  // Clears the fake's inquiry result, which the fake then reports as a failed inquiry.
  bool inquiryFails;
  bool accept;
  std::vector<std::string> events;  // from the discovery's start to the sleep
};

TEST_F(ProximitySenderTest, ACycleWithoutJobsGoesFromDiscoveryCompleteToTheSleep) {
  const std::vector<NoJobCycle> cases = {
      {"failed inquiry", true, false, {"discovery started", "discovery complete", "start sleep"}},
      {"nobody accepted",
       false,
       false,
       {"discovery started", "found 2", "accept (00:00:00:00:00:0A)", "accept (00:00:00:00:00:0B)",
        "discovery complete", "start sleep"}},
      {"no files",
       false,
       true,
       {"discovery started", "found 2", "accept (00:00:00:00:00:0A)", "accept (00:00:00:00:00:0B)",
        "files (00:00:00:00:00:0A)", "files (00:00:00:00:00:0B)", "discovery complete",
        "start sleep"}},
  };
  for (const NoJobCycle& c : cases) {
    SCOPED_TRACE(c.name);
    // Resetting the optional makes the inquiry fail, unlike the empty vector in the next test,
    // which succeeds and reports found 0.
    if (c.inquiryFails) fake->inquiryResult.reset();
    if (c.accept) AcceptAll();
    StartAndDiscover();
    std::vector<std::string> expected = {"started"};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_THAT(events, ElementsAreArray(expected));

    events.clear();
    // SleepInterval is in seconds, 5 by default, so the sleep lasts 5000 ms: at 4999 ms nothing
    // has happened, and the last millisecond stops the sleep and starts the next discovery.
    Advance(Milliseconds(sender.SleepInterval() * 1000 - 1));
    EXPECT_THAT(events, IsEmpty());
    Advance(1ms);
    EXPECT_THAT(events, ElementsAre("stop sleep", "discovery started"));
    // Stopping the sender and hooking the recorders to the cleared list again starts the next case
    // from a fresh run; the phones are restored because the first case reset them.
    sender.Stop();
    events.clear();
    RecordSenderEvents(sender, events);
    fake->inquiryResult =
        std::vector<TqmbBdAddr>{qmbStringToAddress(kPhoneA), qmbStringToAddress(kPhoneB)};
  }
}

TEST_F(ProximitySenderTest, AnEmptyInquiryStillReportsItsList) {
  // An empty list still counts as a successful inquiry: found 0 is reported before discovery
  // complete.
  fake->inquiryResult = std::vector<TqmbBdAddr>{};
  StartAndDiscover();
  EXPECT_THAT(events, ElementsAre("started", "discovery started", "found 0", "discovery complete",
                                  "start sleep"));
}

// A job that cannot start ends like any failed push: its owner hears its code and can book it.
TEST_F(ProximitySenderTest, JobsThatCannotStartEndWithTheirResultCode) {
  AcceptAll();
  GiveFiles();
  // The send radio's stack, the only one, goes away the moment the delay ends (13: no Bluetooth
  // any more); the loader tells its listeners only afterwards.
  sender.OnStopDelay = [this](TObject*) {
    events.push_back("stop delay");
    fake->usable = false;
    fake->loaderSink->Send(TqmbMessage{QMB_STACK_CHANGED, baMicrosoft + 1, 0});
  };
  StartAndDiscover();
  events.clear();
  // SendDelay is in seconds, so the delay ends after SendDelay() * 1000 ms; both jobs then end
  // with 13, and the stack-changed message stops the sender, which starts its sleep and stops it
  // again at once.
  Advance(Milliseconds(sender.SendDelay() * 1000));
  EXPECT_THAT(events, ElementsAre("stop delay", "complete (00:00:00:00:00:0A) 13",
                                  "complete (00:00:00:00:00:0B) 13", "start sleep", "stop sleep",
                                  "stopped"));
  EXPECT_FALSE(sender.Active());
}

TEST_F(ProximitySenderTest, StopFiresTheStopEventOnlyOfTheRunningTimer) {
  AcceptAll();
  GiveFiles();
  StartAndDiscover();
  ASSERT_EQ(events.back(), "start delay");
  events.clear();
  // The second Stop adds nothing, and the minute that follows fires neither the stopped delay
  // timer nor any push: only the running timer's stop event and one stopped event appear.
  sender.Stop();
  sender.Stop();
  Advance(60s);
  EXPECT_THAT(events, ElementsAre("stop delay", "stopped"));
}

TEST_F(ProximitySenderTest, ARadioUnpluggedMidCycleStopsTheSender) {
  StartAndDiscover();
  ASSERT_EQ(events.back(), "start sleep");
  events.clear();
  // Announcing the radio as gone and running one loop pass stops the sleep timer and the sender
  // and frees its bit; the minute that follows adds no events.
  fake->Announce(false);
  loop.runUntilIdle();
  EXPECT_THAT(events, ElementsAre("stop sleep", "stopped"));
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), 0u);
  Advance(60s);
  EXPECT_EQ(events.size(), 2u);
}

TEST_F(ProximitySenderTest, SettersRefuseZeroWithTheirMessagesAndKeepTheOldValue) {
  // One row per setter, given as member-function pointers together with the default value and the
  // message its refusal carries.
  struct Setter {
    void (TqmbProximitySender::*set)(std::uint8_t);
    std::uint8_t (TqmbProximitySender::*get)() const;
    std::uint8_t initial;
    const char* message;
  };
  const std::vector<Setter> setters = {
      {&TqmbProximitySender::SetMaxConnections, &TqmbProximitySender::MaxConnections, 7,
       "Max connections value must be > 0."},
      {&TqmbProximitySender::SetSendDelay, &TqmbProximitySender::SendDelay, 2,
       "Send delay value must be > 0."},
      {&TqmbProximitySender::SetSleepInterval, &TqmbProximitySender::SleepInterval, 5,
       "Sleep interval must be > 0."},
      {&TqmbProximitySender::SetTimeout, &TqmbProximitySender::Timeout, 20, "Timeout must be > 0."},
  };
  for (const Setter& s : setters) {
    SCOPED_TRACE(s.message);
    EXPECT_EQ((sender.*s.get)(), s.initial);
    try {
      (sender.*s.set)(0);
      ADD_FAILURE() << "accepted 0";
    } catch (const qmbEInvalidArgument& error) {
      EXPECT_STREQ(error.what(), s.message);
    }
    EXPECT_EQ((sender.*s.get)(), s.initial);
    (sender.*s.set)(9);
    EXPECT_EQ((sender.*s.get)(), 9);
  }
  EXPECT_EQ(sender.DiscoverTimeout(), 15);
  // DiscoverTimeout has no such rule: its default of 15 can be set to 0.
  sender.SetDiscoverTimeout(0);
  EXPECT_EQ(sender.DiscoverTimeout(), 0);
  EXPECT_FALSE(sender.Secure());
}

TEST_F(ProximitySenderTest, RadiosCanBeExchangedButNotClearedWhileActive) {
  // Installing a second stack and reloading makes both stacks available, so the active sender can
  // switch to a radio on the other one.
  auto widComm = Install(baWidComm);
  ASSERT_EQ(api->Unload(), QMB_SUCCESS);
  ASSERT_EQ(api->Load(), QMB_SUCCESS);
  TqmbBluetoothRadio other;
  other.Api = baWidComm;

  TqmbProximitySender idle;
  // An idle sender may drop its radio; an active one throws instead.
  idle.SetSendRadio(nullptr);
  EXPECT_EQ(idle.SendRadio(), nullptr);

  ASSERT_EQ(sender.Start(), QMB_SUCCESS);
  EXPECT_THROW(sender.SetSendRadio(nullptr), qmbEProximitySenderActive);
  EXPECT_THROW(sender.SetDiscoveryRadio(nullptr), qmbEProximitySenderActive);
  // The sender copies the radio, and the bits in use follow both radios: while the send radio and
  // the discovery radio are on different stacks both bits are set, and once both are on the same
  // stack only that stack's bit remains.
  sender.SetSendRadio(&other);
  EXPECT_EQ(sender.SendRadio()->Api, baWidComm);
  EXPECT_NE(sender.SendRadio(), &other) << "the sender keeps its own copy";
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), (1u << baMicrosoft) | (1u << baWidComm));
  sender.SetDiscoveryRadio(&other);
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), 1u << baWidComm);
  sender.Stop();
  EXPECT_EQ(TqmbProximitySender::RadiosInUse(), 0u);
  sender.SetSendRadio(nullptr);
  EXPECT_EQ(sender.SendRadio(), nullptr);
}

TEST_F(ProximitySenderTest, AnExceptionInAHandlerIsReportedAndTheCycleGoesOnWithTheDefault) {
  // Each throwing handler is reported as an error event carrying its message, or a fixed text for
  // an exception that is not a std::exception, and the cycle goes on.
  sender.OnStarted = [](TObject*) { throw std::runtime_error("no database"); };
  sender.OnAcceptDevice = [this](TObject*, TqmbBluetoothDevice* device, bool& accept) {
    accept = true;
    // Phone A's accept flag is set before the throw, yet A gets no files request, so a throwing
    // accept handler counts as declining; B's files handler throws after adding a file and no
    // delay starts, so that list goes unused.
    if (device->Address() == kPhoneA) throw std::runtime_error("check failed");
  };
  sender.OnGetFiles = [this](TObject*, TqmbBluetoothDevice* device,
                             std::vector<std::string>& files) {
    events.push_back("files " + device->Address());
    files.push_back("/nowhere/promo.jpg");
    throw 42;
  };
  StartAndDiscover();
  EXPECT_THAT(events, ElementsAre("error no database", "discovery started", "found 2",
                                  "error check failed", "files (00:00:00:00:00:0B)",
                                  "error An event handler raised an unknown exception.",
                                  "discovery complete", "start sleep"));
  EXPECT_TRUE(sender.Active());
}

// Stacks that cannot connect in parallel get one connection attempt per pass: the next job starts
// only from the first one's OBEX request or end, which reach the sender after the pass.
TEST_F(ProximitySenderTest, SomeStacksTryOneConnectionPerPassWhateverMaxConnectionsAllows) {
  // For each stack, the events that the first timer pass after the send delay must begin with.
  const struct {
    TqmbBluetoothApi stack;
    std::vector<std::string> firstPass;
  } cases[] = {
      {baMicrosoft, {"stop delay", std::string("send ") + kPhoneA, std::string("send ") + kPhoneB}},
      {baToshiba, {"stop delay", std::string("send ") + kPhoneA}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(qmbStackName(c.stack));
    // Each case removes the previous stack before loading its own, so only one stack is present.
    UnloadAndRemoveStacks();
    fake = Load(c.stack);
    fake->inquiryTime = 1000ms;
    fake->inquiryResult =
        std::vector<TqmbBdAddr>{qmbStringToAddress(kPhoneA), qmbStringToAddress(kPhoneB)};
    // Every connection attempt fails on its worker, after the pass that started it.
    fake->searches = {TqmbServiceSearch{TqmbServiceSearch::ssFailed, {}}};
    sender.SetSendRadio(&radio);
    sender.SetDiscoveryRadio(&radio);
    sender.SetMaxConnections(7);
    AcceptAll();
    GiveFiles();
    StartAndDiscover();
    events.clear();
    // Advancing alone, without the idle run, keeps the events to that one pass; with
    // MaxConnections at 7 the Microsoft stack starts both sends in it, the Toshiba stack only
    // phone A's.
    loop.advance(Milliseconds(sender.SendDelay() * 1000));
    ASSERT_GE(events.size(), c.firstPass.size());
    EXPECT_THAT(std::vector<std::string>(events.begin(), events.begin() + c.firstPass.size()),
                ElementsAreArray(c.firstPass));
    if (events.size() > c.firstPass.size()) {
      // Whatever follows the first pass must not be B's send, which waits for A's attempt to end.
      EXPECT_NE(events[c.firstPass.size()], std::string("send ") + kPhoneB);
    }
    sender.Stop();
  }
}

}  // namespace
}  // namespace olvenar::testing
