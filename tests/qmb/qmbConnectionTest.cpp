/*
 * Drives a client connection through a loaded fake Bluetooth stack and a virtual event loop,
 * checking what the client reports and on which thread. JournalClient turns each OnConnect,
 * OnDisconnect and OnData call, and each DoConnected/DoDisconnected hook, into a line of text, and
 * flags calls from another thread or sender. ConnectionTest loads the fake with one Object Push
 * record and points the client at one address. It also plays the phone by reading and writing the
 * fake's RFCOMM socket peer. Each test calls Connect, which returns before the outcome is known,
 * then pumps the loop until the expected lines arrive. The tests expect state 1 right after
 * Connect, 2 once connected and 0 when idle.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "StackFixture.h"
#include "connections/qmbConnections.h"
#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "stack/qmbAuthenticator.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Parenthesised, colon-separated form, the shape qmbIsValidAddress accepts; every prepared
// connection targets it.
constexpr const char* kPhone = "(00:1A:2B:3C:4D:5E)";
// Wall-clock cap on each runUntil wait, so a missing event fails the test instead of hanging it;
// timeouts under test run on the loop's virtual time instead.
constexpr Milliseconds kRealLimit{5000};

// Object Push on channel 9: handle, class list, protocol list (L2CAP, RFCOMM 9, OBEX).
const std::vector<std::uint8_t> kObjectPushRecord = {
    0x35, 0x26, 0x09, 0x00, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x05,              // handle
    0x09, 0x00, 0x01, 0x35, 0x03, 0x19, 0x11, 0x05,                          // class 0x1105
    0x09, 0x00, 0x04, 0x35, 0x11, 0x35, 0x03, 0x19, 0x01, 0x00, 0x35, 0x05,  // L2CAP, RFCOMM 9,
    0x19, 0x00, 0x03, 0x08, 0x09, 0x35, 0x03, 0x19, 0x00, 0x08};             // OBEX

// A client that writes down what reaches its owner, and on which thread.
class JournalClient : public TqmbCustomClientConnection {
 public:
  // Lines in arrival order. The tests expect each DoConnected/DoDisconnected line before its
  // matching OnConnect/OnDisconnect line.
  std::vector<std::string> events;
  // Set when any handler runs on a thread other than the one that built the client; nothing clears
  // it.
  bool offThread = false;

  JournalClient() {
    OnConnect = [this](TObject* sender, std::int32_t error) {
      Note(sender, "connect " + std::to_string(error));
    };
    OnDisconnect = [this](TObject* sender) { Note(sender, "disconnect"); };
    // The payload is appended as raw text, so receiving "answer" gives "data answer", 11
    // characters, which the first test waits for.
    OnData = [this](TObject* sender, const std::uint8_t* data, int size) {
      Note(sender, "data " + std::string(reinterpret_cast<const char*>(data),
                                         static_cast<std::size_t>(size)));
    };
  }
  // Exposes the protected transport state to the tests.
  std::uint8_t State() const { return TransportState(); }
  // The tests expect no sink left after any failure, refusal or disconnect.
  bool HasSink() const { return Sink() != nullptr; }

 protected:
  // The state is captured inside the hook: "state 2" on success and "state 0" on failure, so it
  // has already changed when the hook runs.
  void DoConnected(std::int32_t error) override {
    events.push_back("connected " + std::to_string(error) + " state " +
                     std::to_string(TransportState()));
  }
  void DoDisconnected() override { events.push_back("disconnected"); }

 private:
  // Records a wrong sender before the event itself, so a mismatch shows up as an extra journal
  // line.
  void Note(TObject* sender, const std::string& what) {
    if (sender != this) events.push_back("wrong sender");
    if (std::this_thread::get_id() != owner_) offThread = true;
    events.push_back(what);
  }
  // Initialised when the client is constructed, which is on the test's own thread.
  std::thread::id owner_ = std::this_thread::get_id();
};

// StackFixture supplies loop, radio, api, Load and UnloadAndRemoveStacks, which the tests use
// directly.
class ConnectionTest : public StackFixture {
 protected:
  // found carries one record; notFound and empty both lack records, and the failure test expects
  // both to give QMB_SERVICE_NOT_FOUND.
  const TqmbServiceSearch found{TqmbServiceSearch::ssFound, {kObjectPushRecord}};
  const TqmbServiceSearch notFound{TqmbServiceSearch::ssNotFound, {}};
  const TqmbServiceSearch empty{TqmbServiceSearch::ssFound, {}};
  JournalClient client;

  // Loads a fake stack with the phone's Object Push record and points the client at the phone.
  std::shared_ptr<FakeStack> Prepare(TqmbBluetoothApi stack = baMicrosoft) {
    auto fake = Load(stack);
    // The fake answers the service search with the Object Push record, from which the connection
    // takes RFCOMM channel 9.
    fake->searches = {found};
    client.BluetoothParams()->SetRadio(&radio);
    client.BluetoothParams()->SetAddress(kPhone);
    client.BluetoothParams()->SetServiceUuid(QMB_OBEX_OBJECT_PUSH_UUID);
    // Authentication starts off; the authentication tests switch it on after Prepare.
    client.BluetoothParams()->SetAuthentication(false);
    return fake;
  }

  // Pumps the loop until the journal holds at least count lines, returning false if kRealLimit
  // passes first.
  bool WaitForEvents(std::size_t count) {
    return loop.runUntil([&] { return client.events.size() >= count; }, kRealLimit);
  }

  // Connects and waits for the connect result.
  void ConnectAndWait() {
    // Success here only means the attempt started; the outcome arrives later as the two journal
    // lines.
    ASSERT_EQ(client.Connect(), QMB_SUCCESS);
    EXPECT_EQ(client.State(), 1);
    ASSERT_TRUE(WaitForEvents(2));
  }

  // MSG_NOSIGNAL makes a closed peer show up as an error return instead of a SIGPIPE that would
  // end the test process.
  static void Send(int fd, const std::string& text) {
    ASSERT_EQ(::send(fd, text.data(), text.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(text.size()));
  }
  // Loops because a stream recv may return fewer bytes than asked. It stops early on end of stream
  // or error and returns what it got, so on a closed link asking for 1 byte gives "".
  static std::string Receive(int fd, std::size_t size) {
    std::string text(size, '\0');
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = ::recv(fd, text.data() + got, size - got, 0);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
    return text;
  }
};

TEST_F(ConnectionTest, FindsTheChannelConnectsAndCarriesBytesBothWays) {
  auto fake = Prepare();
  ConnectAndWait();
  EXPECT_EQ(client.events, (std::vector<std::string>{"connected 0 state 2", "connect 0"}));
  EXPECT_EQ(client.State(), 2);
  // Channel 9 comes from the record, not from the parameters.
  EXPECT_EQ(fake->rfcommChannel, 9);

  const std::string request = "PUT";
  EXPECT_EQ(client.Write(reinterpret_cast<const std::uint8_t*>(request.data()), request.size()),
            QMB_SUCCESS);
  EXPECT_EQ(Receive(fake->rfcommPeer, request.size()), request);

  Send(fake->rfcommPeer, "answer");
  // After the two connect lines, a third line of at least 11 characters is the full "data answer".
  ASSERT_TRUE(loop.runUntil(
      [&] { return client.events.size() >= 3 && client.events.back().size() >= 11; }, kRealLimit));
  EXPECT_EQ(client.events.back(), "data answer");
  EXPECT_FALSE(client.offThread);

  // Disconnect is called twice; the second call must leave the client idle with no sink.
  client.Disconnect();
  client.Disconnect();
  EXPECT_EQ(client.State(), 0);
  EXPECT_FALSE(client.HasSink());
  EXPECT_EQ(std::vector<std::string>(client.events.end() - 2, client.events.end()),
            (std::vector<std::string>{"disconnected", "disconnect"}));
  // The link is closed on our side.
  EXPECT_EQ(Receive(fake->rfcommPeer, 1), "");
}

// With a channel set, the client goes straight to RFCOMM on channel 4 and the fake sees no search
// call.
TEST_F(ConnectionTest, AGivenChannelSkipsTheServiceSearch) {
  auto fake = Prepare();
  client.BluetoothParams()->SetChannel(4);
  ConnectAndWait();
  EXPECT_EQ(client.events.back(), "connect 0");
  EXPECT_EQ(fake->rfcommChannel, 4);
  EXPECT_EQ(fake->searchCalls, 0);
}

// Each failure is expected to arrive only through DoConnected/OnConnect with the error code, never
// as a disconnect, and to leave state 0 and no sink.
TEST_F(ConnectionTest, FailuresArriveAsOnConnectOnlyAndLeaveTheClientIdle) {
  const struct {
    const char* what;
    TqmbBluetoothApi stack;
    std::vector<TqmbServiceSearch> searches;
    std::int32_t rfcommResult;
    std::int32_t result;
  } cases[] = {
      {"phone refuses", baMicrosoft, {found}, QMB_CONNECTION_REJECTED, QMB_CONNECTION_REJECTED},
      {"access denied", baMicrosoft, {found}, QMB_ACCESS_DENIED, QMB_ACCESS_DENIED},
      {"no record, 44 from the stack", baBlueSoleil, {notFound}, 0, QMB_SERVICE_NOT_FOUND},
      {"no record, empty list", baToshiba, {empty}, 0, QMB_SERVICE_NOT_FOUND},
      {"search fails", baWidComm, {TqmbServiceSearch{}}, 0, QMB_INTERNAL_ERROR},
  };
  // Each case reloads a fresh stack and unloads it at the end, so one case's fake settings cannot
  // reach the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    client.events.clear();
    auto fake = Prepare(c.stack);
    fake->searches = c.searches;
    fake->rfcommResult = c.rfcommResult;
    ConnectAndWait();
    // Draining the loop makes sure no later event follows the two expected lines.
    loop.runUntilIdle();
    EXPECT_EQ(client.events,
              (std::vector<std::string>{"connected " + std::to_string(c.result) + " state 0",
                                        "connect " + std::to_string(c.result)}));
    EXPECT_EQ(client.State(), 0);
    EXPECT_FALSE(client.HasSink());
    UnloadAndRemoveStacks();
  }
}

// A blocked RFCOMM connect must end with code 43 once the 20000 ms connect timeout elapses on the
// loop's clock.
TEST_F(ConnectionTest, NoAnswerWithinConnectTimeoutGives43OnVirtualTime) {
  auto fake = Prepare();
  fake->rfcommBlocks = true;
  // Setting a channel skips the search, so the only stack call is the RFCOMM connect that blocks.
  client.BluetoothParams()->SetChannel(1);
  client.SetConnectTimeout(20000);
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  // The worker reaches the stack without posting anything.
  const auto limit = Clock::now() + kRealLimit;
  // The worker runs on its own thread, so the test polls on real time until the fake has seen the
  // call.
  while (fake->rfcommCalls == 0 && Clock::now() < limit)
    std::this_thread::sleep_for(Milliseconds(1));
  ASSERT_EQ(fake->rfcommCalls, 1);
  // At 19999 ms nothing has fired; the last millisecond reaches the timeout.
  loop.advance(Milliseconds(19999));
  EXPECT_TRUE(client.events.empty());
  loop.advance(Milliseconds(1));
  loop.runUntilIdle();
  EXPECT_EQ(client.events, (std::vector<std::string>{"connected 43 state 0", "connect 43"}));
  EXPECT_EQ(client.State(), 0);
}

// Each refusal comes back from Connect itself with no event and no sink. The order of checks shows
// stack loading is tested before the radio, and transport availability before both.
TEST_F(ConnectionTest, SynchronousRefusalsLeaveNothingOpen) {
  // Not loaded: no transport.
  EXPECT_EQ(client.Connect(), QMB_TRANSPORT_NOT_AVAILABLE);
  Load(baMicrosoft);
  // Loaded, but no radio.
  EXPECT_EQ(client.Connect(), QMB_STACK_NOT_AVAILABLE);
  EXPECT_EQ(client.State(), 0);
  EXPECT_FALSE(client.HasSink());
  // A radio of a stack that is not there.
  TqmbBluetoothRadio other;
  other.Api = baWidComm;
  client.BluetoothParams()->SetRadio(&other);
  EXPECT_EQ(client.Connect(), QMB_STACK_NOT_AVAILABLE);
  // Linux has no infrared transport.
  client.SetTransport(ctIrDA);
  EXPECT_EQ(client.Connect(), QMB_TRANSPORT_NOT_AVAILABLE);
  loop.runUntilIdle();
  EXPECT_TRUE(client.events.empty());
  EXPECT_FALSE(client.HasSink());
}

// A second Connect while connecting or connected returns QMB_CONNECTION_EXISTS and adds no journal
// line.
TEST_F(ConnectionTest, ConnectWhileInUseGives42AndFiresNothing) {
  auto fake = Prepare();
  fake->rfcommBlocks = true;
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  EXPECT_EQ(client.Connect(), QMB_CONNECTION_EXISTS);  // connecting
  // Disconnecting during the blocked attempt ends it without any event, so the journal holds only
  // the second attempt's pair.
  client.Disconnect();
  fake->rfcommBlocks = false;
  ConnectAndWait();
  EXPECT_EQ(client.Connect(), QMB_CONNECTION_EXISTS);  // connected
  loop.runUntilIdle();
  // The first attempt ended silently: it never connected.
  EXPECT_EQ(client.events, (std::vector<std::string>{"connected 0 state 2", "connect 0"}));
}

TEST_F(ConnectionTest, WriteNeedsAConnectedLink) {
  const std::uint8_t byte = 1;
  EXPECT_EQ(client.Write(&byte, 1), QMB_NOT_CONNECTED);
  auto fake = Prepare();
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  // Connect has returned but OnConnect(0) has not arrived, so writing is still refused.
  EXPECT_EQ(client.Write(&byte, 1), QMB_NOT_CONNECTED);  // before OnConnect(0)
  ASSERT_TRUE(WaitForEvents(2));
  EXPECT_EQ(client.Write(&byte, 1), QMB_SUCCESS);
  // Nobody reads the other end any more.
  ::shutdown(fake->rfcommPeer, SHUT_RD);
  const std::vector<std::uint8_t> lot(1 << 20, 7);
  EXPECT_EQ(client.Write(lot.data(), lot.size()), QMB_INTERNAL_ERROR);
}

TEST_F(ConnectionTest, PhoneClosingTheLinkDisconnectsOnceAfterItsLastBytes) {
  auto fake = Prepare();
  ConnectAndWait();
  Send(fake->rfcommPeer, "bye");
  ::close(fake->rfcommPeer.exchange(-1));
  ASSERT_TRUE(loop.runUntil([&] { return client.State() == 0; }, kRealLimit));
  loop.runUntilIdle();
  // The last bytes are delivered before the single disconnected/disconnect pair.
  EXPECT_EQ(client.events, (std::vector<std::string>{"connected 0 state 2", "connect 0", "data bye",
                                                     "disconnected", "disconnect"}));
  EXPECT_FALSE(client.offThread);
}

TEST_F(ConnectionTest, LoaderBroadcastsCloseTheLink) {
  auto fake = Prepare();
  ConnectAndWait();
  // Unload closes the link synchronously: the state and the last line are checked without running
  // the loop.
  api->Unload();
  EXPECT_EQ(client.State(), 0);
  EXPECT_EQ(client.events.back(), "disconnect");

  client.events.clear();
  fake = Prepare();
  ConnectAndWait();
  // Unlike Unload, this change arrives as a broadcast and needs the loop to run before the client
  // reacts.
  fake->Announce(false);  // the stack goes away: a changed broadcast
  loop.runUntilIdle();
  EXPECT_EQ(client.State(), 0);
  EXPECT_EQ(client.events.back(), "disconnect");
}

// With authentication on and an open authenticator, the client pairs before connecting, using the
// PIN the authenticator's handler supplies. QMB_ALREADY_PAIRED counts as success.
TEST_F(ConnectionTest, AuthenticationPairsFirstWithTheAuthenticatorsPin) {
  const struct {
    const char* what;
    bool authenticatorOpen;
    std::int32_t pairResult;
    std::vector<std::string> pins;
    std::int32_t result;
  } cases[] = {
      {"paired", true, QMB_SUCCESS, {"4321"}, QMB_SUCCESS},
      {"already paired is fine", true, QMB_ALREADY_PAIRED, {"4321"}, QMB_SUCCESS},
      {"pairing fails", true, QMB_AUTHENTICATION_FAILED, {"4321"}, QMB_AUTHENTICATION_FAILED},
      {"no authenticator, no pairing", false, QMB_AUTHENTICATION_FAILED, {}, QMB_SUCCESS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    client.events.clear();
    auto fake = Prepare();
    fake->pairResult = c.pairResult;
    client.BluetoothParams()->SetAuthentication(true);
    TqmbAuthenticator authenticator;
    std::vector<std::string> asked;
    // Records which device asked, so the number of requests can be compared with the PINs the fake
    // received.
    authenticator.OnPINRequest = [&](TObject*, TqmbBluetoothDevice* device, std::string& pin) {
      asked.push_back(device->Address());
      pin = "4321";
    };
    authenticator.SetRadio(&radio);
    if (c.authenticatorOpen) {
      ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
    }
    ConnectAndWait();
    EXPECT_EQ(client.events.back(), "connect " + std::to_string(c.result));
    EXPECT_EQ(fake->pairPins, c.pins);
    EXPECT_EQ(asked.size(), c.pins.size());
    client.Disconnect();
    authenticator.Close();
    UnloadAndRemoveStacks();
  }
}

// The worker waits for a PIN only the owner thread could answer. Disconnect must return without
// the loop running and leave no events behind.
TEST_F(ConnectionTest, DisconnectDoesNotWaitForAPinNobodyGives) {
  auto fake = Prepare();
  client.BluetoothParams()->SetAuthentication(true);
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  ASSERT_EQ(client.Connect(), QMB_SUCCESS);
  // The worker now waits for the owner thread to answer the PIN request; the owner disconnects.
  client.Disconnect();
  EXPECT_EQ(client.State(), 0);
  loop.runUntilIdle();
  EXPECT_TRUE(client.events.empty());
}

TEST_F(ConnectionTest, ParameterObjectsAreCopiedAndLockedWhileInUse) {
  // Fails the test if the action raises nothing, else compares the qmbException message.
  auto expectMessage = [](const std::function<void()>& action, const std::string& message) {
    try {
      action();
      ADD_FAILURE() << "nothing raised";
    } catch (const qmbException& error) {
      EXPECT_EQ(error.what(), message);
    }
  };
  expectMessage([&] { client.SetBluetoothParams(nullptr); },
                "BluetoothParams object is not valid.");
  expectMessage([&] { client.SetIrDAParams(nullptr); }, "IrDAParams object is not valid.");
  expectMessage([&] { client.SetSerialParams(nullptr); }, "SerialParams object is not valid.");
  expectMessage([&] { client.SetBuffers(nullptr); }, "Buffers object is not valid.");
  expectMessage([&] { client.SetConnectTimeout(0); }, "Timeout is not valid.");
  // The refused setters left the defaults: a 20000 ms connect timeout and the Bluetooth transport.
  EXPECT_EQ(client.ConnectTimeout(), 20000u);
  EXPECT_EQ(client.Transport(), ctBluetooth);

  JournalClient other;
  other.BluetoothParams()->SetChannel(7);
  other.Buffers()->SetReadBuffer(16);
  // The setters copy the given objects' values: the client keeps its own parameter object, now
  // with channel 7 and a 16-byte read buffer.
  client.SetBluetoothParams(other.BluetoothParams());
  client.SetBuffers(other.Buffers());
  EXPECT_EQ(client.BluetoothParams()->Channel(), 7);
  EXPECT_EQ(client.Buffers()->ReadBuffer(), 16u);
  EXPECT_NE(client.BluetoothParams(), other.BluetoothParams());

  auto fake = Prepare();
  ConnectAndWait();
  expectMessage([&] { client.SetBluetoothParams(other.BluetoothParams()); },
                "Connection is active.");
  // Even nullptr gives "Connection is active.", so the active check comes before the validity
  // check.
  expectMessage([&] { client.SetBuffers(nullptr); }, "Connection is active.");
  expectMessage([&] { client.SetConnectTimeout(1); }, "Connection is active.");
  expectMessage([&] { client.SetTransport(ctSerial); }, "Connection is active.");
  expectMessage([&] { client.BluetoothParams()->SetAddress("(00:00:00:00:00:01)"); },
                "Connection is active.");
  // Setting the value already held raises nothing while connected; only a change is refused.
  EXPECT_NO_THROW(client.BluetoothParams()->SetAddress(kPhone));
  EXPECT_NO_THROW(client.SetConnectTimeout(20000));
}

}  // namespace
}  // namespace olvenar::testing
