/*
 * Drives the simulated Object Push servers over RFCOMM links opened from a simulated radio. Each
 * test installs a scenario through SimAirFixture, connects, and sends OBEX packets through
 * RawLink. It then checks the answers, the link's fate and the files left in a temporary folder.
 * The request and nameHeader helpers fill in OBEX length fields, so each test states only opcodes
 * and headers. The cases cover the push modes (accept, respond, silent, refuse, forward), the
 * delay and drop settings, presence windows, authentication and pairing, uninstalling, and the
 * open-file check done when the servers are built.
 */
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <netinet/in.h>
#include <sys/resource.h>

#include <chrono>

#include "SimAirFixture.h"
#include "SimWireFixture.h"
#include "backends/sim/qmbSimPushServers.h"
#include "core/qmbErrors.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

constexpr const char* kPhone = "(00:00:00:00:00:01)";
// Matches the 0x1105 service in oneObjectPushPhone. The 0x1106 service sits on channel 11, so a
// connect to the wrong channel can be tried.
constexpr std::uint8_t kPushChannel = 9;

// A scenario with one radio and one phone offering Object Push on channel 9.
std::string oneObjectPushPhone(const std::string& phoneFields) {
  // An empty phoneFields adds nothing; otherwise the fields follow a comma. The pin "1234" is the
  // one the pairing tests must supply.
  return R"js({"radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"}],
               "phones": [{"address": "(00:00:00:00:00:01)", "pin": "1234",
                           "services": [{"uuid": "0x1105", "channel": 9},
                                        {"uuid": "0x1106", "channel": 11}])js" +
         (phoneFields.empty() ? "" : ", " + phoneFields) + "}]}";
}

// A Name header for an ASCII name, with its terminator.
Bytes nameHeader(const std::string& name) {
  // Each character takes two bytes, plus a two-byte terminator and the three-byte header. "a.jpg"
  // gives 3 + 2 * 6 = 15, and the empty name gives 5: a header and terminator only.
  const std::size_t length = 3 + 2 * (name.size() + 1);
  Bytes header = {0x01, static_cast<std::uint8_t>(length >> 8),
                  static_cast<std::uint8_t>(length & 0xFF)};
  for (const char c : name) {
    header.push_back(0);
    header.push_back(static_cast<std::uint8_t>(c));
  }
  header.insert(header.end(), {0, 0});
  return header;
}

// A request with its length filled in.
Bytes request(std::uint8_t opcode, const Bytes& headers) {
  // The length includes the three-byte opcode-and-length prefix, so 20 bytes of headers give a
  // 23-byte request.
  const std::size_t length = 3 + headers.size();
  return Concat(
      {{opcode, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length & 0xFF)},
       headers});
}

const Bytes kConnect = HexBytes("80 00 07 10 00 10 00");
const Bytes kDisconnect = HexBytes("81 00 03");
const Bytes kContinue = HexBytes("90 00 03");
const Bytes kSuccess = HexBytes("A0 00 03");
const Bytes kBadRequest = HexBytes("C0 00 03");

// Installs each scenario with the temporary folder as its base, so inboxes land under folder and
// AllFiles sees exactly what the servers wrote.
class SimPushServer : public SimAirFixture {
 protected:
  void InstallPhone(const std::string& phoneFields) {
    Install(oneObjectPushPhone(phoneFields), folder.Path());
  }

  TqmbRfcommLink Connect(std::uint8_t channel = kPushChannel, bool authenticate = false,
                         const char* phone = kPhone) {
    return Radio(baMicrosoft)->ConnectRfcomm(Address(phone), channel, authenticate, false, {});
  }

  // Records a failed connect as a test failure but still returns a RawLink, so the test goes on
  // and fails at its next exchange.
  std::unique_ptr<RawLink> Open() {
    const TqmbRfcommLink link = Connect();
    EXPECT_EQ(link.Result, QMB_SUCCESS);
    return std::make_unique<RawLink>(link.Fd);
  }

  // Sends a request and returns the answer, or nothing when none came.
  static Bytes Exchange(RawLink& link, const Bytes& bytes,
                        std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    EXPECT_TRUE(link.Send(bytes));
    // An answer that does not come within wait becomes an empty Bytes, so the comparison with the
    // expected packet fails instead of the test stopping.
    return link.Receive(wait).value_or(Bytes{});
  }

  // Every file below the scenario's folder, as paths relative to it.
  std::vector<std::string> AllFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
      if (entry.is_regular_file()) {
        files.push_back(std::filesystem::relative(entry.path(), folder.Path()).string());
      }
    }
    // Sorting makes the ElementsAre checks independent of directory iteration order.
    std::sort(files.begin(), files.end());
    return files;
  }

  TemporaryFolder folder;
};

// Pushes the same ten-byte object named "a.jpg" twice. The second copy must be kept beside the
// first rather than replace it.
TEST_F(SimPushServer, AcceptStoresEachPushedObjectInTheInboxUnderItsName) {
  InstallPhone(R"js("push": {"inbox": "inbox/phone", "maxPacket": 255})js");
  auto link = Open();
  const Bytes content = HexBytes("00 01 02 03 04 05 06 07 08 09");
  EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 00 FF"));
  for (int round = 0; round < 2; ++round) {
    // The ten-byte push to a server taking 255-byte packets, as the client writes it.
    EXPECT_EQ(Exchange(*link, Concat({HexBytes("02 00 17 C3 00 00 00 0A"), nameHeader("a.jpg")})),
              kContinue);
    // A 16-byte body packet: 3 bytes of opcode and length, 3 of body header and 10 of content.
    EXPECT_EQ(Exchange(*link, Concat({HexBytes("02 00 10 48 00 0D"), content})), kContinue);
    // Only the final PUT, with its empty end-of-body header, completes the object and gets
    // kSuccess; the earlier packets get kContinue.
    EXPECT_EQ(Exchange(*link, HexBytes("82 00 06 49 00 03")), kSuccess);
  }
  EXPECT_EQ(Exchange(*link, kDisconnect), kSuccess);

  // In sorted order "a (2).jpg" comes before "a.jpg"; the copy suffix keeps the extension last.
  EXPECT_THAT(AllFiles(), ElementsAre("inbox/phone/a (2).jpg", "inbox/phone/a.jpg"));
  EXPECT_EQ(ReadFileBytes(folder.Path() / "inbox/phone/a.jpg"), content);
  EXPECT_EQ(ReadFileBytes(folder.Path() / "inbox/phone/a (2).jpg"), content);
}

TEST_F(SimPushServer, AcceptRefusesUnsafeOrMissingNamesAndStoresNothing) {
  InstallPhone("");
  auto link = Open();
  EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 10 00"));
  // Each name is sent in a non-final PUT with a one-byte body, and each is refused at once. The
  // empty name is refused too.
  for (const char* name : {"../escape.txt", "/tmp/x.txt", "a\\b.txt", "..", ""}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Exchange(*link, request(0x02, Concat({HexBytes("C3 00 00 00 01"), nameHeader(name),
                                                    HexBytes("48 00 04 41")}))),
              kBadRequest);
  }
  // A whole object that never said its name.
  EXPECT_EQ(Exchange(*link, HexBytes("02 00 0C C3 00 00 00 01 48 00 04 41")), kContinue);
  // An object with no Name header is let through until its final packet, and only then refused.
  EXPECT_EQ(Exchange(*link, HexBytes("82 00 06 49 00 03")), kBadRequest);
  // The link goes on after a refusal.
  EXPECT_EQ(Exchange(*link, request(0x82, Concat({nameHeader("ok.txt"), HexBytes("49 00 04 41")}))),
            kSuccess);
  // Only ok.txt is stored, in the default inbox named after the phone's address.
  EXPECT_THAT(AllFiles(), ElementsAre("inbox/000000000001/ok.txt"));
}

// With maxPacket 255, a request of 3 + 3 + 250 = 256 bytes is one byte over and gets 0xCD. One
// body byte less makes 255 in all, and that request is accepted.
TEST_F(SimPushServer, APacketLongerThanTheAnnouncedMaximumIsRefused) {
  InstallPhone(R"js("push": {"maxPacket": 255})js");
  auto link = Open();
  EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 00 FF"));
  EXPECT_EQ(Exchange(*link, request(0x02, Concat({HexBytes("48 00 FD"), Bytes(250, 0x41)}))),
            HexBytes("CD 00 03"));
  EXPECT_EQ(Exchange(*link, request(0x02, Concat({HexBytes("48 00 FC"), Bytes(249, 0x41)}))),
            kContinue);
}

// Three respond setups: a scripted PUT code with the normal connect answer; a scripted connect
// code, which replaces the whole connect answer with a bare three-byte packet; and both codes, one
// of them decimal (161 is 0xA1). Every case reinstalls into the same folder, which must stay
// empty.
TEST_F(SimPushServer, RespondAnswersWithTheScriptedCodesAndStoresNothing) {
  const struct {
    const char* push;
    Bytes connectAnswer;
    Bytes putAnswer;
  } cases[] = {
      {R"js({"mode": "respond", "putResponse": "0xC3"})js", HexBytes("A0 00 07 10 00 10 00"),
       HexBytes("C3 00 03")},
      {R"js({"mode": "respond", "connectResponse": "0xC3"})js", HexBytes("C3 00 03"), kSuccess},
      {R"js({"mode": "respond", "connectResponse": 161, "putResponse": "0xE1"})js",
       HexBytes("A1 00 03"), HexBytes("E1 00 03")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.push);
    InstallPhone(std::string(R"js("push": )js") + c.push);
    auto link = Open();
    EXPECT_EQ(Exchange(*link, kConnect), c.connectAnswer);
    EXPECT_EQ(Exchange(*link, Concat({HexBytes("02 00 17 C3 00 00 00 0A"), nameHeader("a.jpg")})),
              c.putAnswer);
    // Disconnect still gets kSuccess whatever codes were scripted.
    EXPECT_EQ(Exchange(*link, kDisconnect), kSuccess);
  }
  EXPECT_THAT(AllFiles(), IsEmpty());
}

TEST_F(SimPushServer, SilentNeverAnswersButKeepsTheLink) {
  InstallPhone(R"js("push": {"mode": "silent"})js");
  auto link = Open();
  ASSERT_TRUE(link->Send(kConnect));
  // 300 ms pass with no answer while the link stays open.
  EXPECT_FALSE(link->Receive(300ms));
  EXPECT_FALSE(link->Closed());
}

TEST_F(SimPushServer, DelayHoldsBackEveryAnswer) {
  InstallPhone(R"js("push": {"delayMs": 300})js");
  auto link = Open();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 10 00"));
  // Time is measured from before the connect is sent, so the 300 ms covers the whole round trip.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
}

TEST_F(SimPushServer, DropAfterBytesClosesTheLinkMidTransferAndStoresNothing) {
  InstallPhone(R"js("push": {"dropAfterBytes": 20})js");
  auto link = Open();
  EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 10 00"));
  // The first PUT packet takes the count past 20 bytes.
  ASSERT_TRUE(link->Send(Concat({HexBytes("02 00 17 C3 00 00 00 0A"), nameHeader("a.jpg")})));
  // The 23-byte PUT alone exceeds 20 bytes, whether or not the 7 connect bytes count. No answer
  // comes; the link closes and the partial object is not kept.
  EXPECT_FALSE(link->Receive());
  EXPECT_TRUE(link->Closed());
  EXPECT_THAT(AllFiles(), IsEmpty());
}

TEST_F(SimPushServer, APhoneThatWalksOutOfRangeDropsItsLinksWhenItsWindowEnds) {
  InstallPhone(R"js("present": [[0, 5], [10, 15]], "push": {"inbox": "inbox"})js");
  // Moves the loop forward by the gap from its elapsed time to an absolute moment, so it works
  // only for times not yet passed.
  const auto advanceTo = [this](Milliseconds at) {
    loop.advance(at - Milliseconds(loop.elapsedMs()));
  };
  // The scenario's present windows in seconds, written as milliseconds.
  const std::pair<Milliseconds, Milliseconds> windows[] = {{0ms, 5000ms}, {10000ms, 15000ms}};
  for (const auto& [comes, goes] : windows) {
    SCOPED_TRACE(goes.count());
    advanceTo(comes);
    auto link = Open();
    EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 10 00"));
    // In the middle of a push.
    EXPECT_EQ(Exchange(*link, Concat({HexBytes("02 00 17 C3 00 00 00 0A"), nameHeader("a.jpg")})),
              kContinue);
    // One millisecond before the window ends the link is still open. At the window's end it
    // closes, and the half-sent a.jpg is not stored.
    advanceTo(goes - 1ms);
    EXPECT_FALSE(link->ClosedWithin(100ms));
    advanceTo(goes);
    EXPECT_TRUE(link->ClosedWithin());
    EXPECT_THAT(AllFiles(), IsEmpty());
  }
  // The loop now stands at 15000 ms, the end of the last window, so the phone is gone and new
  // links are refused.
  EXPECT_EQ(Connect().Result, QMB_CONNECTION_REJECTED);
}

TEST_F(SimPushServer, BytesThatCannotBeFramedCloseTheLink) {
  InstallPhone("");
  auto link = Open();
  // A length field of 2 is shorter than the three-byte prefix itself, so no packet can be framed.
  // The server closes the link rather than wait or answer.
  ASSERT_TRUE(link->Send(HexBytes("80 00 02")));
  EXPECT_TRUE(link->ClosedWithin());
}

TEST_F(SimPushServer, LinksOpenOnlyToTheObjectPushChannelOfAPhoneInRange) {
  Install(R"js({"radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"},
                           {"stack": "WidComm", "address": "(00:11:22:33:44:66)",
                            "present": [[5, null]]}],
    "phones": [
      {"address": "(00:00:00:00:00:01)", "services": [{"uuid": "0x1105", "channel": 9},
                                                      {"uuid": "0x1106", "channel": 11}]},
      {"address": "(00:00:00:00:00:02)", "services": [{"uuid": "0x1105", "channel": 9}],
       "push": {"mode": "refuse"}},
      {"address": "(00:00:00:00:00:03)", "services": [{"uuid": "0x1106", "channel": 9}]},
      {"address": "(00:00:00:00:00:04)", "services": [{"uuid": "0x1105", "channel": 9}],
       "present": [[5, null]]},
      {"address": "(00:00:00:00:00:05)", "services": [{"uuid": "0x1105", "channel": 9}],
       "seenBy": ["WidComm"]} ]})js",
          folder.Path());
  // Refusals in order: the 0x1106 channel, a phone in refuse mode, a phone whose channel 9 is not
  // Object Push, a phone not yet present, a phone seen only by WidComm, an unknown address, and
  // WidComm itself, which is absent until 5 s.
  const struct {
    TqmbBluetoothApi radio;
    const char* phone;
    std::uint8_t channel;
    std::int32_t result;
  } cases[] = {
      {baMicrosoft, "(00:00:00:00:00:01)", 9, QMB_SUCCESS},
      {baMicrosoft, "(00:00:00:00:00:01)", 11, QMB_CONNECTION_REJECTED},
      {baMicrosoft, "(00:00:00:00:00:02)", 9, QMB_CONNECTION_REJECTED},
      {baMicrosoft, "(00:00:00:00:00:03)", 9, QMB_CONNECTION_REJECTED},
      {baMicrosoft, "(00:00:00:00:00:04)", 9, QMB_CONNECTION_REJECTED},
      {baMicrosoft, "(00:00:00:00:00:05)", 9, QMB_CONNECTION_REJECTED},
      {baMicrosoft, "(00:00:00:00:00:99)", 9, QMB_CONNECTION_REJECTED},
      {baWidComm, "(00:00:00:00:00:05)", 9, QMB_CONNECTION_REJECTED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " channel " + std::to_string(c.channel));
    const TqmbRfcommLink link =
        Radio(c.radio)->ConnectRfcomm(Address(c.phone), c.channel, false, false, {});
    EXPECT_EQ(link.Result, c.result);
    // A descriptor is handed out exactly when the connect succeeds.
    EXPECT_EQ(link.Fd >= 0, c.result == QMB_SUCCESS);
    RawLink closer(link.Fd);
  }
  // Five seconds later the late phone and the late radio are there.
  loop.advance(5000ms);
  // At 5 s the late phone is present on the Microsoft radio, and the WidComm radio can reach phone
  // 5, which it alone sees.
  EXPECT_EQ(Connect(9, false, "(00:00:00:00:00:04)").Result, QMB_SUCCESS);
  const TqmbRfcommLink late =
      Radio(baWidComm)->ConnectRfcomm(Address("(00:00:00:00:00:05)"), 9, false, false, {});
  EXPECT_EQ(late.Result, QMB_SUCCESS);
  RawLink closer(late.Fd);
}

TEST_F(SimPushServer, RequireAuthRefusesAnUnauthenticatedLinkUntilThePhoneIsPaired) {
  InstallPhone(R"js("push": {"requireAuth": true})js");
  // The scenario's pin is "1234". A failed pairing with "0000" leaves the phone unpaired, and
  // after pairing with "1234" an unauthenticated link is let in.
  EXPECT_EQ(Connect().Result, QMB_ACCESS_DENIED);
  EXPECT_EQ(Radio(baMicrosoft)->Pair(Address(kPhone), "0000"), QMB_AUTHENTICATION_FAILED);
  EXPECT_EQ(Connect().Result, QMB_ACCESS_DENIED);
  EXPECT_EQ(Radio(baMicrosoft)->Pair(Address(kPhone), "1234"), QMB_SUCCESS);
  auto link = Open();
  EXPECT_EQ(Exchange(*link, kConnect), HexBytes("A0 00 07 10 00 10 00"));
}

TEST_F(SimPushServer, AnAuthenticatedLinkPairsWithThePinTheHandlerGives) {
  InstallPhone(R"js("push": {"requireAuth": true})js");
  auto radio = Radio(baMicrosoft);
  // With no handler installed, an authenticated connect to an unpaired phone is denied.
  EXPECT_EQ(Connect(kPushChannel, true).Result, QMB_ACCESS_DENIED);

  std::vector<TqmbAuthenticationRequest> requests;
  std::string pin = "0000";
  radio->Open(baMicrosoft, nullptr);  // a stack takes a handler only while it is loaded
  radio->SetAuthenticationHandler([&](const TqmbAuthenticationRequest& request) {
    requests.push_back(request);
    return TqmbAuthenticationAnswer{pin};
  });
  // Each authenticated connect asks the handler once. The "0000" answer fails, and the "1234"
  // answer succeeds and pairs, which makes two requests in all.
  EXPECT_EQ(Connect(kPushChannel, true).Result, QMB_AUTHENTICATION_FAILED);
  pin = "1234";
  const TqmbRfcommLink link = Connect(kPushChannel, true);
  EXPECT_EQ(link.Result, QMB_SUCCESS);
  RawLink closer(link.Fd);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Address, Address(kPhone));
  EXPECT_EQ(requests[1].Kind, akPinRequest);
  // Paired now: no more questions, with or without authentication.
  EXPECT_EQ(Connect(kPushChannel, false).Result, QMB_SUCCESS);
  // The pairing is remembered, so later connects ask the handler nothing.
  EXPECT_EQ(requests.size(), 2u);
}

TEST_F(SimPushServer, ForwardRelaysTheLinkByteForByteAndDelaysTheAnswers) {
  Upstream upstream;
  // The forward target is a local Upstream listener on a port chosen at run time.
  InstallPhone(R"js("push": {"mode": "forward", "delayMs": 100, "forward": "127.0.0.1:)js" +
               std::to_string(upstream.Port()) + "\"}");
  auto link = Open();
  auto server = upstream.Accept();
  ASSERT_TRUE(server);

  ASSERT_TRUE(link->Send(kConnect));
  EXPECT_EQ(server->Receive(), kConnect);
  // The clock starts after the request has reached upstream, so the 100 ms delay is checked on the
  // answer's way back to the phone's client.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(server->Send(HexBytes("A0 00 07 10 00 04 00")));
  EXPECT_EQ(link->Receive(), HexBytes("A0 00 07 10 00 04 00"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

  // Dropping the upstream side closes the relayed link as well.
  server.reset();
  EXPECT_TRUE(link->ClosedWithin());
}

TEST_F(SimPushServer, ForwardToAServerThatIsNotThereClosesTheLink) {
  std::uint16_t port;
  {
    Upstream gone;
    port = gone.Port();
  }
  InstallPhone(R"js("push": {"mode": "forward", "forward": "127.0.0.1:)js" + std::to_string(port) +
               "\"}");
  auto link = Open();
  EXPECT_TRUE(link->ClosedWithin());
}

TEST_F(SimPushServer, UninstallStopsThePhonesServers) {
  InstallPhone("");
  auto radio = Radio(baMicrosoft);
  auto link = Open();
  // Uninstall closes open links, and afterwards connects to the phone are refused.
  air->Uninstall();
  EXPECT_TRUE(link->ClosedWithin());
  EXPECT_EQ(radio->ConnectRfcomm(Address(kPhone), kPushChannel, false, false, {}).Result,
            QMB_CONNECTION_REJECTED);
}

// A soft limit of open files for the life of the object.
class OpenFileLimit {
 public:
  // Lowers only the soft limit and keeps the old limits, which the destructor restores.
  explicit OpenFileLimit(rlim_t soft) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = soft;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  rlimit saved_{};
};

TEST(SimPushServers, MorePhonesThanTheProcessMayOpenFilesForAreRefusedUpFront) {
  TqmbSimPhoneProfile phone;
  phone.Push = TqmbSimPush{};
  phone.Push->Mode = TqmbSimPushMode::Silent;
  // 200 silent phones with default profiles; only the push block is set.
  const std::vector<TqmbSimPhoneProfile> phones(200, phone);
  const OpenFileLimit limit(256);
  // The open-file estimate is checked when the servers are constructed, so the error comes from
  // the constructor. The regex leaves the estimated count open and checks the rest of the text
  // exactly.
  try {
    TqmbSimPushServers servers(phones);
    FAIL() << "200 servers started within 256 open files";
  } catch (const qmbEScenario& error) {
    EXPECT_THAT(error.what(), ::testing::MatchesRegex(
                                  "scenario: its 200 phones that answer pushes need about [0-9]+ "
                                  "open files, more than the 256 this process may open; declare "
                                  "fewer phones or raise the limit \\(ulimit -n\\)"));
  }
}

}  // namespace
}  // namespace olvenar::testing
