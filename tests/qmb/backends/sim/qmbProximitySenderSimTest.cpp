// Whole cycles of the sender against simulated phones: jobs, scheduling per stack, Stop while
// pushing, and the unpairing after every job.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "SimAirFixture.h"
#include "SimWireFixture.h"
#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "sender/qmbProximitySender.h"
#include "stack/qmbAPI.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using namespace std::chrono_literals;

// Puts n in the last address byte as two hex digits, so 10 gives "(00:00:00:00:00:0A)". text holds
// these 19 characters and the terminator for n up to 255.
std::string PhoneAddress(int n) {
  char text[20];
  std::snprintf(text, sizeof text, "(00:00:00:00:00:%02X)", n);
  return text;
}

// Phones 1..count on channel 9 with the same push behaviour; "%d" in push is the phone number.
std::string Phones(int count, const std::string& push, const std::string& extra = "") {
  // Only the first "%d" is replaced, so "inbox/%d" for phone 3 gives "inbox/3". extra is inserted
  // between "pin" and "services", so a nonempty extra must end with its own comma.
  std::string phones;
  for (int n = 1; n <= count; ++n) {
    std::string behaviour = push;
    if (const auto at = behaviour.find("%d"); at != std::string::npos) {
      behaviour.replace(at, 2, std::to_string(n));
    }
    if (!phones.empty()) phones += ", ";
    phones += R"js({"address": ")js" + PhoneAddress(n) + R"js(", "pin": "1234", )js" + extra +
              R"js("services": [{"uuid": "0x1105", "channel": 9}], "push": )js" + behaviour + "}";
  }
  return phones;
}

// Each test installs one radio with scripted phones, drives a sender on the fixture's virtual
// loop, and compares the sender's events, which are recorded as strings in events.
class ProximitySenderSimTest : public SimAirFixture {
 protected:
  void TearDown() override {
    // The sender is destroyed before the API is unloaded and the air is torn down, so it stops
    // using the radio while the stack is still loaded.
    sender.reset();
    api.Unload();
    SimAirFixture::TearDown();
  }

  void InstallRadio(const char* stack, const std::string& phones) {
    Install(R"js({"radios": [{"stack": ")js" + std::string(stack) +
                R"js(", "address": "(00:11:22:33:44:55)"}], "phones": [)js" + phones + "]}",
            folder.Path());
    ASSERT_EQ(api.Load(), QMB_SUCCESS);
    ASSERT_TRUE(qmbStackFromName(stack, radio.Api));
    // Discovery and sending share the one radio. The accept handler takes every device, and
    // OnGetFiles hands out filesFor as it is at the time of the call, so tests fill filesFor
    // before the sends start.
    sender = std::make_unique<TqmbProximitySender>();
    RecordSenderEvents(*sender, events);
    sender->SetSendRadio(&radio);
    sender->SetDiscoveryRadio(&radio);
    sender->SetDiscoverTimeout(1);
    sender->OnAcceptDevice = [this](TObject*, TqmbBluetoothDevice* device, bool& accept) {
      events.push_back("accept " + device->Address());
      accept = true;
    };
    sender->OnGetFiles = [this](TObject*, TqmbBluetoothDevice* device,
                                std::vector<std::string>& files) {
      events.push_back("files " + device->Address());
      files = filesFor;
    };
  }

  std::string File(const std::string& name, std::size_t size) {
    // Byte i holds i mod 251, so a block moved by a power-of-two size such as 256 or 512 no longer
    // matches. Subfolders in name are created under out, and the returned path is the text the
    // file events show.
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
      bytes[i] = static_cast<std::uint8_t>(i % 251);
    const auto path = folder.Path() / "out" / name;
    std::filesystem::create_directories(path.parent_path());
    WriteFileBytes(path, bytes);
    return path.string();
  }

  // Start, the discovery (1.28 s) and the send delay.
  void StartAndReachTheSends() {
    ASSERT_EQ(sender->Start(), QMB_SUCCESS);
    // After Start, 1280 ms of virtual time ends the discovery, after which the delay must be the
    // last event. Advancing by SendDelay seconds then makes the delay expire, but the sends
    // themselves run only when the caller runs the loop again.
    loop.runUntilIdle();
    loop.advance(1280ms);
    loop.runUntilIdle();
    ASSERT_EQ(events.back(), "start delay");
    loop.advance(Milliseconds(sender->SendDelay() * 1000));
  }

  bool Await(const std::string& event) {
    // Returns false if the event has not been recorded within 20 s of virtual time, so callers can
    // ASSERT on it.
    return loop.runUntil(
        [&] { return std::find(events.begin(), events.end(), event) != events.end(); }, 20s);
  }

  std::vector<std::string> EventsOf(const std::string& address) const {
    // Matches by substring, so any event that names the address is kept, in the order it was
    // recorded.
    std::vector<std::string> own;
    for (const std::string& event : events) {
      if (event.find(address) != std::string::npos) own.push_back(event);
    }
    return own;
  }

  // Whether the radio still holds a pairing with the phone, which asks for one.
  bool Paired(int phone) {
    // The phone is scripted to ask for a pairing on channel 9, so the connect succeeds only while
    // the radio still holds one. RawLink closes the descriptor when it goes out of scope.
    const TqmbRfcommLink link = Radio(radio.Api)->ConnectRfcomm(
        qmbStringToAddress(PhoneAddress(phone)), 9, false, false, {});
    RawLink closer(link.Fd);
    return link.Result == QMB_SUCCESS;
  }

  TemporaryFolder folder;
  TqmbAPI api;
  TqmbBluetoothRadio radio;
  std::vector<std::string> filesFor;
  std::vector<std::string> events;
  std::unique_ptr<TqmbProximitySender> sender;
};

TEST_F(ProximitySenderSimTest, AFullCycleRunsInTheDocumentedOrder) {
  // One accepting phone and two files of 6000 and 20 bytes. The expected list shows accept and
  // files for the phone come before "discovery complete", each file reports progress once at these
  // sizes with result 0, and after the sleep interval a new discovery starts.
  InstallRadio("Microsoft", Phones(1, R"js({"mode": "accept", "inbox": "inbox"})js"));
  filesFor = {File("promo.jpg", 6000), File("note.txt", 20)};
  StartAndReachTheSends();
  ASSERT_TRUE(Await("start sleep"));
  // Advancing by SleepInterval starts the next cycle, whose first events end the expected list.
  loop.advance(Milliseconds(sender->SleepInterval() * 1000));
  loop.runUntilIdle();

  const std::string a = PhoneAddress(1);
  // These references stay valid because filesFor is not assigned again in this test.
  const std::string& promo = filesFor[0];
  const std::string& note = filesFor[1];
  EXPECT_THAT(
      events,
      ElementsAre("started", "discovery started", "found 1", "accept " + a, "files " + a,
                  "discovery complete", "start delay", "stop delay", "send " + a,
                  "file " + a + " " + promo, "progress " + a + " " + promo,
                  "file done " + a + " " + promo + " 0", "file " + a + " " + note,
                  "progress " + a + " " + note, "file done " + a + " " + note + " 0",
                  "complete " + a + " 0", "start sleep", "stop sleep", "discovery started"));
  EXPECT_EQ(folder.Files("inbox"), (std::vector<std::string>{"note.txt", "promo.jpg"}));
  // promo.jpg must arrive byte for byte through the simulated phone.
  EXPECT_EQ(ReadFileBytes(folder.Path() / "inbox" / "promo.jpg"), ReadFileBytes(promo));
}

// Five phones, two connections at most: the stack decides how many attempts one pass launches.
struct Scheduling {
  const char* stack;
  // firstPass holds the events expected from "stop delay" onwards, up to the "pass" marker.
  std::vector<std::string> firstPass;
};

TEST_F(ProximitySenderSimTest, MaxConnectionsBoundsTheJobsAndSomeStacksStartOneAtATime) {
  const std::vector<Scheduling> cases = {
      {"Microsoft", {"stop delay", "send " + PhoneAddress(1), "send " + PhoneAddress(2), "pass"}},
      {"BlueSoleil", {"stop delay", "send " + PhoneAddress(1), "pass"}},
  };
  for (const Scheduling& c : cases) {
    // Each case installs its own radio and sender, so the end of the loop body has to undo
    // everything InstallRadio set up.
    SCOPED_TRACE(c.stack);
    InstallRadio(c.stack,
                 Phones(5, R"js({"mode": "accept", "inbox": "inbox/%d", "delayMs": 20})js"));
    filesFor = {File("promo.jpg", 3000)};
    sender->SetMaxConnections(2);
    int running = 0;
    int mostRunning = 0;
    // Wrapping the handlers set by RecordSenderEvents keeps the event log and also counts the jobs
    // running at once, so mostRunning equal to 2 shows the limit was reached but not passed.
    const auto recordedSend = sender->OnSendStarted;
    sender->OnSendStarted = [&](TObject* s, TqmbBluetoothDevice* device) {
      recordedSend(s, device);
      mostRunning = std::max(mostRunning, ++running);
    };
    const auto recordedComplete = sender->OnSendComplete;
    sender->OnSendComplete = [&](TObject* s, TqmbBluetoothDevice* device, std::int32_t error) {
      recordedComplete(s, device, error);
      --running;
    };
    // Marks the end of the pass that the delay's expiry runs.
    sender->OnStopDelay = [&](TObject*) {
      events.push_back("stop delay");
      // The posted marker runs after whatever the expiry's pass did in the same turn, so the
      // events between "stop delay" and "pass" are the jobs that pass launched: two on Microsoft,
      // one on BlueSoleil.
      loop.post([&] { events.push_back("pass"); });
    };
    StartAndReachTheSends();
    ASSERT_TRUE(Await("start sleep"));

    const auto delayEnd = std::find(events.begin(), events.end(), "stop delay");
    // delayEnd + firstPass.size() assumes at least that many events follow "stop delay".
    EXPECT_THAT(std::vector<std::string>(delayEnd, delayEnd + c.firstPass.size()),
                ElementsAreArray(c.firstPass));
    EXPECT_EQ(mostRunning, 2);
    // A single "start sleep", recorded last, shows all five jobs ended within one cycle. With 20
    // ms per phone, each phone still gets exactly one result of 0 and one file in its own inbox.
    EXPECT_EQ(std::count(events.begin(), events.end(), "start sleep"), 1);
    EXPECT_EQ(events.back(), "start sleep");
    for (int n = 1; n <= 5; ++n) {
      EXPECT_EQ(std::count(events.begin(), events.end(), "complete " + PhoneAddress(n) + " 0"), 1);
      EXPECT_EQ(folder.Files("inbox/" + std::to_string(n)), std::vector<std::string>{"promo.jpg"});
    }

    // The sender goes first, because its handlers refer to running and mostRunning, which end with
    // this iteration. The air, the API and the stack list are then reset, and the inboxes removed,
    // so the next case starts from nothing.
    sender.reset();
    events.clear();
    air->Uninstall();
    ASSERT_EQ(api.Unload(), QMB_SUCCESS);
    qmbRemoveAllStacks();
    std::filesystem::remove_all(folder.Path() / "inbox");
  }
}

TEST_F(ProximitySenderSimTest, StopWhileSendingReportsNoEndButStillUnpairs) {
  // Both phones stay silent and need a pairing, which is made up front, so both jobs hang.
  InstallRadio("Microsoft", Phones(2, R"js({"mode": "silent", "requireAuth": true})js"));
  filesFor = {File("promo.jpg", 100)};
  for (int n = 1; n <= 2; ++n)
    ASSERT_EQ(Radio(baMicrosoft)->Pair(qmbStringToAddress(PhoneAddress(n)), "1234"), QMB_SUCCESS);
  StartAndReachTheSends();
  ASSERT_TRUE(Await("send " + PhoneAddress(2)));
  // A predicate that is never true just runs the loop for 100 ms of virtual time, long enough for
  // both jobs to be in flight.
  loop.runUntil([] { return false; }, 100ms);
  events.clear();

  sender->Stop();
  loop.runUntil([] { return false; }, 100ms);
  // Stop reports only "stopped", with no end for either job, yet both pairings are gone
  // afterwards.
  EXPECT_THAT(events, ElementsAre("stopped"));
  EXPECT_FALSE(Paired(1));
  EXPECT_FALSE(Paired(2));
}

TEST_F(ProximitySenderSimTest, AFailingEndHandlerIsReportedAndTheCycleStillEnds) {
  // The phone answers the put with 0xC3, which the sender reports as file result 117.
  InstallRadio("Microsoft", Phones(1, R"js({"mode": "respond", "putResponse": "0xC3",
                                            "requireAuth": true})js"));
  filesFor = {File("promo.jpg", 100)};
  ASSERT_EQ(Radio(baMicrosoft)->Pair(qmbStringToAddress(PhoneAddress(1)), "1234"), QMB_SUCCESS);
  // This replaces the recorded handler, so no "complete" event appears. The exception's text shows
  // up as an "error" event, and the cycle still goes on to its sleep.
  sender->OnSendComplete = [](TObject*, TqmbBluetoothDevice*, std::int32_t error) {
    throw std::runtime_error("booking failed for " + std::to_string(error));
  };
  StartAndReachTheSends();
  ASSERT_TRUE(Await("start sleep"));
  const std::string a = PhoneAddress(1);
  EXPECT_THAT(EventsOf(a),
              ElementsAre("accept " + a, "files " + a, "send " + a, "file " + a + " " + filesFor[0],
                          "file done " + a + " " + filesFor[0] + " 117"));
  EXPECT_THAT(std::vector<std::string>(events.end() - 2, events.end()),
              ElementsAre("error booking failed for 117", "start sleep"));
  EXPECT_FALSE(Paired(1));
}

TEST_F(ProximitySenderSimTest, AStopFromTheEndHandlerStillUnpairsEveryPhone) {
  // Phone 1 fails its put at once while phone 2 stays silent, so phone 1's result arrives while
  // phone 2's job is still open.
  InstallRadio("Microsoft",
               Phones(1, R"js({"mode": "respond", "putResponse": "0xC3", "requireAuth": true})js") +
                   ", " +
                   R"js({"address": "(00:00:00:00:00:02)", "pin": "1234",
                         "services": [{"uuid": "0x1105", "channel": 9}],
                         "push": {"mode": "silent", "requireAuth": true}})js");
  filesFor = {File("promo.jpg", 100)};
  for (int n = 1; n <= 2; ++n)
    ASSERT_EQ(Radio(baMicrosoft)->Pair(qmbStringToAddress(PhoneAddress(n)), "1234"), QMB_SUCCESS);
  // As the application does: stop on the first result and let go of the radios once stopped.
  sender->OnSendComplete = [this](TObject*, TqmbBluetoothDevice* device, std::int32_t error) {
    events.push_back("complete " + device->Address() + " " + std::to_string(error));
    sender->Stop();
  };
  // Detaching both radios as soon as the sender has stopped must not keep either phone from being
  // unpaired.
  sender->OnStopped = [this](TObject*) {
    events.push_back("stopped");
    sender->SetSendRadio(nullptr);
    sender->SetDiscoveryRadio(nullptr);
  };
  StartAndReachTheSends();
  ASSERT_TRUE(Await("stopped"));
  loop.runUntil([] { return false; }, 100ms);
  // "stopped" comes directly after phone 1's result, with nothing reported for phone 2.
  EXPECT_THAT(std::vector<std::string>(events.end() - 3, events.end()),
              ElementsAre("file done " + PhoneAddress(1) + " " + filesFor[0] + " 117",
                          "complete " + PhoneAddress(1) + " 117", "stopped"));
  EXPECT_FALSE(Paired(1));
  EXPECT_FALSE(Paired(2));
}

// Virtual time follows the wall clock, so the run takes the time the air and the sender say.
bool RunInRealTime(VirtualLoop& loop, const std::function<bool()>& done,
                   std::chrono::seconds limit) {
  // Each round moves virtual time by the wall time since the last step, cut to whole milliseconds.
  // followed moves by the same cut amount, so the remainder carries into the next round. Returns
  // false once more wall time than limit has passed.
  const auto start = std::chrono::steady_clock::now();
  auto followed = start;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    if (now - start > limit) return false;
    const auto behind = std::chrono::duration_cast<Milliseconds>(now - followed);
    loop.advance(behind);
    followed += behind;
    loop.runUntil(done, 2ms);
  }
  return true;
}

// A port on loopback that nobody serves.
std::uint16_t ClosedPort() {
  // The zeroed address leaves port 0, so the kernel picks a free port. getsockname reads it back,
  // and closing the socket before it ever listens leaves nothing serving that port.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  close(listener);
  return ntohs(address.sin_port);
}

TEST_F(ProximitySenderSimTest, AnEndToEndRunInRealTimeServesEveryPushMode) {
  // One phone per mode, in order, so phone n uses modes[n - 1] and its expected result.
  struct Mode {
    std::string push;
    std::int32_t result;
  };
  const std::vector<Mode> modes = {
      {R"js({"mode": "accept", "inbox": "inbox/1"})js", 0},
      {R"js({"mode": "accept", "inbox": "inbox/2", "maxPacket": 512, "delayMs": 30})js", 0},
      {R"js({"mode": "accept", "inbox": "inbox/3", "requireAuth": true})js", 0},
      {R"js({"mode": "respond", "putResponse": "0xC3"})js", 117},
      {R"js({"mode": "respond", "connectResponse": "0xC1"})js", 115},
      {R"js({"mode": "accept", "inbox": "inbox/6", "dropAfterBytes": 3000})js", 47},
      {R"js({"mode": "silent"})js", 43},
      {R"js({"mode": "refuse"})js", 46},
      {R"js({"mode": "forward", "forward": "127.0.0.1:)js" + std::to_string(ClosedPort()) +
           R"js("})js",
       46},
  };
  std::string phones;
  // The list is built by hand because each phone has its own push behaviour.
  for (std::size_t n = 1; n <= modes.size(); ++n) {
    if (!phones.empty()) phones += ", ";
    phones += R"js({"address": ")js" + PhoneAddress(static_cast<int>(n)) +
              R"js(", "pin": "1234", "services": [{"uuid": "0x1105", "channel": 9}], "push": )js" +
              modes[n - 1].push + "}";
  }
  InstallRadio("WidComm", phones);
  // The handler answers "1234" when the requireAuth phone asks for a pairing.
  Radio(baWidComm)->SetAuthenticationHandler(
      [](const TqmbAuthenticationRequest&) { return TqmbAuthenticationAnswer{"1234"}; });
  filesFor = {File("promo.jpg", 20000), File("offer/note.txt", 300)};
  // With timeout, send delay and sleep interval at 1 s each, the whole run in real time stays well
  // inside the 30 s limit.
  sender->SetTimeout(1);
  sender->SetSendDelay(1);
  sender->SetSleepInterval(1);
  std::map<std::string, std::vector<std::int32_t>> results;
  // results keeps every result for each address, so one extra or missing call shows as a vector
  // that is not exactly one element long.
  sender->OnSendComplete = [&](TObject*, TqmbBluetoothDevice* device, std::int32_t error) {
    results[device->Address()].push_back(error);
  };

  ASSERT_EQ(sender->Start(), QMB_SUCCESS);
  ASSERT_TRUE(RunInRealTime(
      loop, [&] { return std::count(events.begin(), events.end(), "start sleep") == 1; }, 30s));
  // Stopping and clearing the handler before the checks keeps the next cycle and the handler out
  // of the results.
  sender->Stop();
  Radio(baWidComm)->SetAuthenticationHandler(nullptr);

  for (std::size_t n = 1; n <= modes.size(); ++n) {
    const std::string address = PhoneAddress(static_cast<int>(n));
    SCOPED_TRACE(modes[n - 1].push);
    EXPECT_EQ(results[address], std::vector<std::int32_t>{modes[n - 1].result});
    const auto inbox = folder.Path() / "inbox" / std::to_string(n);
    // A phone with a nonzero result must leave no promo.jpg in inbox/n, even when part of the data
    // had already arrived.
    if (modes[n - 1].result != 0) {
      EXPECT_FALSE(std::filesystem::exists(inbox / "promo.jpg"));
      continue;
    }
    EXPECT_EQ(ReadFileBytes(inbox / "promo.jpg"), ReadFileBytes(filesFor[0]));
    // note.txt lands under its leaf name, without the "offer" folder it was written from.
    EXPECT_EQ(ReadFileBytes(inbox / "note.txt"), ReadFileBytes(filesFor[1]));
  }
}

}  // namespace
}  // namespace olvenar::testing
