// The OBEX client over a real link: the fake stack's RFCOMM hands out one end of a socket pair and
// the test plays the phone on the other.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "OBEXClientFixture.h"
#include "StackFixture.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using namespace std::chrono_literals;

// Bounds every real-time wait in these tests: the loop runs for at most five seconds looking for
// an event or a readable socket, so a client that never answers fails the test instead of hanging
// it.
constexpr Milliseconds kRealLimit{5000};

class OBEXTransportTest : public StackFixture {
 protected:
  // Points the client at the fake stack's radio and turns each callback into one string in events,
  // with the error code appended where the callback has one, so a test can compare the whole order
  // of callbacks at once.
  void SetUp() override {
    fake = Load(baMicrosoft);
    client.BluetoothParams()->SetRadio(&radio);
    client.BluetoothParams()->SetAddress("(00:1A:2B:3C:4D:5E)");
    client.BluetoothParams()->SetChannel(9);
    client.OnConnect = [this](TObject*, std::int32_t e) { Note("connect", e); };
    client.OnDisconnect = [this](TObject*) { events.push_back("disconnect"); };
    client.OnOBEXConnect = [this](TObject*, std::int32_t e) { Note("obex connect", e); };
    client.OnOBEXDisconnect = [this](TObject*) { events.push_back("obex disconnect"); };
    client.OnOBEXProgress = [this](TObject*, std::uint32_t position, std::uint32_t size) {
      events.push_back("progress " + std::to_string(position) + "/" + std::to_string(size));
    };
    client.OnOBEXPutComplete = [this](TObject*, std::int32_t e) { Note("put", e); };
  }

  void Note(const std::string& what, std::int32_t error) {
    events.push_back(what + " " + std::to_string(error));
  }

  // Matches anywhere in events, not only the newest entry, so tests clear the list first when an
  // earlier entry with the same text must not count; the match is exact, so "obex disconnect" does
  // not satisfy "disconnect".
  bool WaitFor(const std::string& event) {
    return loop.runUntil(
        [&] { return std::find(events.begin(), events.end(), event) != events.end(); }, kRealLimit);
  }

  // Connects the link and opens the session with a server maximum of 256.
  void OpenSession() {
    ASSERT_EQ(client.Connect(), 0);
    ASSERT_TRUE(WaitFor("connect 0"));
    // A five-second receive timeout on the phone's end turns a read with nothing sent into a
    // failed recv, so PhoneReads returns empty instead of blocking forever.
    timeval limit{5, 0};
    setsockopt(fake->rfcommPeer, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ASSERT_EQ(client.OBEXConnect(), 0);
    // The connect request, seven bytes as its length field says, offers a maximum packet of
    // 0x1000; the answer's 01 00 limits packets to 0x0100, that is 256 bytes.
    EXPECT_EQ(ToHex(PhoneReads()), "80 00 07 10 00 10 00");
    PhoneSends("A0 00 07 10 00 01 00");
    ASSERT_TRUE(WaitFor("obex connect 0"));
  }

  // One request as the phone receives it; the client writes on the test's thread, so whatever it
  // sent is already there.
  std::vector<std::uint8_t> PhoneReads() {
    // Bytes 1 and 2 of the three-byte header hold the packet's total length, big-endian, so 00 07
    // gives a seven-byte packet; the rest is read after resizing, and an empty result means a
    // timeout or a closed link.
    std::vector<std::uint8_t> packet(3);
    if (!ReadExactly(packet.data(), 3)) return {};
    packet.resize(static_cast<std::size_t>(packet[1] << 8 | packet[2]));
    if (!ReadExactly(packet.data() + 3, packet.size() - 3)) return {};
    return packet;
  }

  // recv on a stream may return fewer bytes than asked, so it loops; zero (peer closed) or a
  // negative result (the receive timeout or an error) abandons the read.
  bool ReadExactly(std::uint8_t* into, std::size_t size) {
    for (std::size_t got = 0; got < size;) {
      const ssize_t n = ::recv(fake->rfcommPeer, into + got, size - got, 0);
      if (n <= 0) return false;
      got += static_cast<std::size_t>(n);
    }
    return true;
  }

  void PhoneSends(const std::string& hex) {
    const auto bytes = Hex(hex);
    // MSG_NOSIGNAL makes a write to a closed client end fail with an error instead of raising
    // SIGPIPE; a short write fails the test.
    ASSERT_EQ(::send(fake->rfcommPeer, bytes.data(), bytes.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(bytes.size()));
  }

  // Runs the loop until the client has written to the phone.
  bool PumpUntilPhoneHasData() {
    return loop.runUntil(
        [&] {
          // A zero timeout only checks readability, so the loop keeps turning between checks and
          // can deliver the client's write.
          pollfd fd{fake->rfcommPeer, POLLIN, 0};
          return ::poll(&fd, 1, 0) == 1;
        },
        kRealLimit);
  }

  std::int32_t Put(const std::string& content) {
    object.str(content);
    return client.Put("a.bin", &object, "");
  }

  std::shared_ptr<FakeStack> fake;
  std::vector<std::string> events;
  // Read by the client while a put runs, so it outlives the client.
  std::istringstream object;
  TqmbOPPClient client;
};

TEST_F(OBEXTransportTest, PushesAnObjectInSeveralPacketsWithProgress) {
  OpenSession();
  // Bytes of i * 13 wrapped to a char vary from one position to the next, so a lost, repeated or
  // misplaced chunk shows in the final comparison.
  std::string object(600, '\0');
  for (std::size_t i = 0; i < object.size(); ++i)
    object[i] = static_cast<char>(i * 13);
  ASSERT_EQ(Put(object), 0);

  std::string received;
  for (auto packet = PhoneReads(); !packet.empty(); packet = PhoneReads()) {
    // The loop stops at the final put packet before taking data from it, so the comparison at the
    // end requires all 600 bytes to arrive in body headers of the earlier packets.
    if (packet[0] == 0x82) break;
    // A body header is its identifier plus a two-byte length, so its data starts after the
    // packet's three header bytes and its own three, at offset 6; packets without body data add
    // nothing.
    if (packet.size() > 6 && packet[3] == 0x48) received.append(packet.begin() + 6, packet.end());
    // A three-byte continue answer; pumping the loop before the next read lets the client handle
    // it and write its next packet.
    PhoneSends("90 00 03");
    ASSERT_TRUE(PumpUntilPhoneHasData());
  }
  PhoneSends("A0 00 03");
  ASSERT_TRUE(WaitFor("put 0"));
  EXPECT_EQ(received, object);

  ASSERT_EQ(client.OBEXDisconnect(), 0);
  EXPECT_EQ(ToHex(PhoneReads()), "81 00 03");
  PhoneSends("A0 00 03");
  ASSERT_TRUE(WaitFor("obex disconnect"));
  client.Disconnect();
  // Under the 256-byte limit the 600 bytes are reported in steps of 250, with a first report at 0
  // and a last one at the full size.
  EXPECT_EQ(events,
            (std::vector<std::string>{"connect 0", "obex connect 0", "progress 0/600",
                                      "progress 250/600", "progress 500/600", "progress 600/600",
                                      "put 0", "obex disconnect", "disconnect"}));
}

TEST_F(OBEXTransportTest, LinkLostDuringPutEndsItWithTerminatedThenTheSessionThenTheLink) {
  OpenSession();
  ASSERT_EQ(Put(std::string(1000, 'x')), 0);
  PhoneReads();
  PhoneSends("90 00 03");
  ASSERT_TRUE(PumpUntilPhoneHasData());
  // Clearing here keeps the connect and progress events out of the comparison and lets WaitFor see
  // only the disconnect that the shutdown causes.
  events.clear();
  ::shutdown(fake->rfcommPeer, SHUT_RDWR);
  ASSERT_TRUE(WaitFor("disconnect"));
  EXPECT_EQ(events, (std::vector<std::string>{"put 47", "obex disconnect", "disconnect"}));
}

TEST_F(OBEXTransportTest, SilentPhoneTimesOutAndTheLinkIsClosed) {
  client.OBEXParams()->SetTimeout(20000);
  OpenSession();
  ASSERT_EQ(Put("x"), 0);
  events.clear();
  // The timeout runs on the loop's clock, so 19999 ms and then one more millisecond pin the exact
  // point where the unanswered put fails with 43 and takes the session and the link with it.
  loop.advance(19999ms);
  EXPECT_TRUE(events.empty());
  loop.advance(1ms);
  EXPECT_EQ(events, (std::vector<std::string>{"put 43", "obex disconnect", "disconnect"}));
}

TEST_F(OBEXTransportTest, RefusedSessionLeavesTheLinkOpen) {
  ASSERT_EQ(client.Connect(), 0);
  ASSERT_TRUE(WaitFor("connect 0"));
  ASSERT_EQ(client.OBEXConnect(), 0);
  PhoneReads();
  // An answer other than the A0 success header used elsewhere is reported through OnOBEXConnect as
  // 117, with no disconnect event, and the link stays usable for a second OBEXConnect.
  PhoneSends("C3 00 03");
  ASSERT_TRUE(WaitFor("obex connect 117"));
  EXPECT_EQ(events, (std::vector<std::string>{"connect 0", "obex connect 117"}));
  EXPECT_EQ(client.OBEXConnect(), 0) << "the link is still up for another try";
}

TEST_F(OBEXTransportTest, UnloadingTheLibraryEndsAPendingPut) {
  OpenSession();
  ASSERT_EQ(Put("x"), 0);
  events.clear();
  // The put's end, the session's end and the link's end are all reported within Unload itself,
  // since the events are checked without running the loop.
  ASSERT_EQ(api->Unload(), 0);
  EXPECT_EQ(events, (std::vector<std::string>{"put 47", "obex disconnect", "disconnect"}));
}

// Threads of this process that carry a name.
int ThreadsNamed(const std::string& name) {
  // Each entry under /proc/self/task is one thread of this process, and its comm file holds that
  // thread's name on one line; only exact matches count.
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

TEST_F(OBEXTransportTest, OnceTheLinkIsOpenTheOwnerThreadAloneAnswersEachResponse) {
  OpenSession();
  // The thread that opened the link has ended; a push needs none.
  const auto limit = Clock::now() + kRealLimit;
  // Polls on real time for up to five seconds, because the opening thread may still be finishing
  // after the session is up.
  while (ThreadsNamed("qmb-link") > 0 && Clock::now() < limit)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(ThreadsNamed("qmb-link"), 0);

  ASSERT_EQ(Put(std::string(600, 'x')), 0);
  int packets = 0;
  for (auto packet = PhoneReads(); !packet.empty() && packet[0] != 0x82; packet = PhoneReads()) {
    ++packets;
    PhoneSends("90 00 03");
    // The answer is in the link already: one pass of the loop reads it and writes the next packet.
    loop.runUntilIdle();
    pollfd next{fake->rfcommPeer, POLLIN, 0};
    // A packet that is already readable after a single idle pass shows that the loop's own thread
    // read the answer and wrote the next packet.
    ASSERT_EQ(::poll(&next, 1, 0), 1) << "no packet after answer " << packets;
  }
  // The 600-byte object takes four non-final packets under the 256-byte limit before the final
  // one.
  EXPECT_EQ(packets, 4);
  PhoneSends("A0 00 03");
  loop.runUntilIdle();
  EXPECT_EQ(events.back(), "put 0");
}

}  // namespace
}  // namespace olvenar::testing
