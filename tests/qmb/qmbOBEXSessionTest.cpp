// The OBEX session fed directly: requests it writes, responses it reads,
// time-outs on virtual time.
#include <gtest/gtest.h>

#include <sstream>

#include "OBEXClientFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "core/qmbVirtualLoop.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using namespace std::chrono_literals;

// Server maximum 256, no Connection-Id.
const char* const kConnected = "A0 00 07 10 00 01 00";
// Continue response with no headers, the answer to each packet before the last.
const char* const kContinue = "90 00 03";
// Final success response with no headers.
const char* const kSuccess = "A0 00 03";

// Result codes appear in the event strings as plain decimal numbers.
std::string Text(std::int32_t code) {
  return std::to_string(code);
}

// An object of any size whose bytes are made as they are read: the byte at offset i is i % 251.
// It counts how far it has been read, and seeks without reading.
class GeneratedObject : public std::streambuf {
 public:
  // size_ is fixed; end_ is the offset just past the last byte generated into chunk_.
  explicit GeneratedObject(std::uint64_t size) : size_(size) {}

  // Bytes handed out so far, counted from the start.
  std::uint64_t ReadUpTo() const { return end_; }
  // underflow uses the same formula, so a test can check received bytes by offset without holding
  // the object.
  static std::uint8_t ByteAt(std::uint64_t offset) {
    return static_cast<std::uint8_t>(offset % 251);
  }

 protected:
  // Refills chunk_ with up to 256 bytes from end_ and advances end_ by that count, so ReadUpTo
  // counts bytes generated, including any the stream has not consumed yet.
  int_type underflow() override {
    if (end_ >= size_) return traits_type::eof();
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk_, size_ - end_));
    for (std::size_t i = 0; i < count; ++i)
      chunk_[i] = static_cast<char>(ByteAt(end_ + i));
    end_ += count;
    setg(chunk_, chunk_, chunk_ + count);
    return traits_type::to_int_type(chunk_[0]);
  }

  // The current read position is end_ less the bytes still unread in chunk_. Seeking moves end_
  // and empties the get area, so nothing is generated until the next read; a target below 0 or
  // past size_ fails with -1.
  pos_type seekoff(off_type offset, std::ios::seekdir from, std::ios::openmode) override {
    const std::uint64_t position = end_ - static_cast<std::uint64_t>(egptr() - gptr());
    const std::uint64_t base = from == std::ios::beg ? 0 : from == std::ios::end ? size_ : position;
    const auto target = static_cast<std::int64_t>(base) + offset;
    if (target < 0 || static_cast<std::uint64_t>(target) > size_) return pos_type(off_type(-1));
    end_ = static_cast<std::uint64_t>(target);
    setg(chunk_, chunk_, chunk_);
    return pos_type(target);
  }

  // Absolute positions go through seekoff, counted from the start.
  pos_type seekpos(pos_type position, std::ios::openmode which) override {
    return seekoff(off_type(position), std::ios::beg, which);
  }

 private:
  std::uint64_t size_;
  std::uint64_t end_ = 0;
  char chunk_[256];
};

class OBEXSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each handler appends one string to events, so tests compare the whole sequence of callbacks
    // in order.
    client.OnOBEXConnect = [this](TObject*, std::int32_t e) { Note("connect " + Text(e)); };
    client.OnOBEXDisconnect = [this](TObject*) { Note("disconnect"); };
    client.OnOBEXProgress = [this](TObject*, std::uint32_t position, std::uint32_t size) {
      Note("progress " + Text(position) + "/" + Text(size));
    };
    client.OnOBEXPutComplete = [this](TObject*, std::int32_t e) { Note("put " + Text(e)); };
    // A get reports its content, read to the end of the stream, or 'nil' when no stream is given.
    client.OnOBEXGetComplete = [this](TObject*, std::int32_t e, std::istream* stream) {
      std::string content;
      if (stream) content.assign(std::istreambuf_iterator<char>(*stream), {});
      Note("get " + Text(e) + (stream ? " " + content : " nil"));
    };
    client.OnOBEXDeleteComplete = [this](TObject*, std::int32_t e) { Note("delete " + Text(e)); };
    client.OnOBEXChangeFolderComplete = [this](TObject*, std::int32_t e) {
      Note("change folder " + Text(e));
    };
    client.OnOBEXCreateFolderComplete = [this](TObject*, std::int32_t e) {
      Note("create folder " + Text(e));
    };
    // A listing reports how many entries it holds, or 'nil' when no list is given.
    client.OnOBEXFolderListingComplete = [this](TObject*, TqmbFileSystemObjects* objects,
                                                std::int32_t e) {
      Note("listing " + Text(e) + (objects ? " " + Text(objects->Count()) : " nil"));
    };
  }

  void Note(const std::string& event) { events.push_back(event); }

  // Opens the session and forgets what that took.
  void Open(const std::string& response = kConnected) {
    // Connects, feeds the given connect response and requires a single successful connect event,
    // then clears both logs so tests see only their own packets and events.
    Forget();
    ASSERT_EQ(client.OBEXConnect(), 0);
    client.Feed(Hex(response));
    ASSERT_EQ(events, (std::vector<std::string>{"connect 0"}));
    Forget();
  }

  // Clears the event log and the log of written packets, so indices for Written start at 0 again.
  void Forget() {
    events.clear();
    client.written.clear();
  }

  // at() fails the test when the client wrote fewer packets than the index.
  std::string Written(std::size_t index) const { return ToHex(client.written.at(index)); }

  // Feeds Continue until the client sends its last PUT packet, then Success.
  void AnswerWholePut() {
    // 0x82 is the PUT opcode with the final bit, sent only as the last packet; each Continue
    // before it lets the client send one more packet.
    while (client.written.empty() || client.written.back()[0] != 0x82)
      client.Feed(Hex(kContinue));
    client.Feed(Hex(kSuccess));
  }

  // Timers fire only when a test calls loop.advance, so time-outs are checked to the millisecond
  // without waiting.
  VirtualLoop loop;
  ScopedEventLoop scope{loop};
  // Before the client: its destruction still fires events.
  std::vector<std::string> events;
  FedOBEXClient client;
};

TEST_F(OBEXSessionTest, ConnectResponseSetsConnectionIdForEveryLaterRequestButDisconnect) {
  ASSERT_EQ(client.OBEXConnect(), 0);
  // Version 10, flags 00, then the default packet size 4096 (10 00) as the client's maximum.
  EXPECT_EQ(Written(0), "80 00 07 10 00 10 00");
  client.Feed(Hex("A0 00 0C 10 00 01 00 CB 00 00 00 2A"));
  EXPECT_EQ(events, (std::vector<std::string>{"connect 0"}));

  ASSERT_EQ(client.PutText("a", "xy"), 0);
  // 0x14 = 20 = 3 frame + 5 Connection-Id + 5 Length + 7 Name; the Connection-Id leads each
  // request once the connect response supplied one.
  EXPECT_EQ(Written(1), "02 00 14 CB 00 00 00 2A C3 00 00 00 02 01 00 07 00 61 00 00");
  client.Feed(Hex(kContinue));
  EXPECT_EQ(Written(2), "02 00 0D CB 00 00 00 2A 48 00 05 78 79");
  client.Feed(Hex(kContinue));
  EXPECT_EQ(Written(3), "82 00 0B CB 00 00 00 2A 49 00 03");
  client.Feed(Hex(kSuccess));
  ASSERT_EQ(client.OBEXDisconnect(), 0);
  // The disconnect request carries no Connection-Id even though the session has one.
  EXPECT_EQ(Written(4), "81 00 03");
  client.Feed(Hex("A0 00 03"));
  EXPECT_EQ(events, (std::vector<std::string>{"connect 0", "progress 0/2", "progress 2/2", "put 0",
                                              "disconnect"}));

  // A new session starts without the old Connection-Id.
  Open();
  // The connect response fed by Open has no Connection-Id, so the delete carries no CB header.
  ASSERT_EQ(client.Delete("a"), 0);
  EXPECT_EQ(Written(0), "82 00 0A 01 00 07 00 61 00 00");
}

TEST_F(OBEXSessionTest, RefusedConnectEndsTheSessionWithoutDisconnectEvent) {
  ASSERT_EQ(client.OBEXConnect(), 0);
  // A refusal code on connect yields a connect event with its result and no disconnect event.
  client.Feed(Hex("C3 00 03"));
  EXPECT_EQ(events, (std::vector<std::string>{"connect 117"}));
  EXPECT_EQ(client.Abort(), QMB_OBEX_SESSION_NOT_ACTIVE);
  // The session is idle again and may be opened anew.
  EXPECT_EQ(client.OBEXConnect(), 0);
}

TEST_F(OBEXSessionTest, OperationsAreRefusedInTheDocumentedOrder) {
  std::istringstream object("x");
  const std::vector<std::pair<const char*, std::function<std::int32_t()>>> operations = {
      {"put", [&] { return client.Put("a", &object, ""); }},
      {"get", [&] { return client.Get("a", ""); }},
      {"delete", [&] { return client.Delete("a"); }},
      {"change folder", [&] { return client.ChangeFolder("a"); }},
      {"create folder", [&] { return client.CreateFolder("a"); }},
      {"listing", [&] { return client.GetFolderListing(); }},
  };
  // No session yet.
  for (const auto& [what, call] : operations)
    EXPECT_EQ(call(), QMB_OBEX_SESSION_NOT_ACTIVE) << what;
  EXPECT_EQ(client.OBEXDisconnect(), QMB_OBEX_SESSION_NOT_ACTIVE);
  EXPECT_EQ(client.Abort(), QMB_OBEX_SESSION_NOT_ACTIVE);
  // With the transport down, the operations, connect and abort report not connected, so for them
  // the transport is checked first.
  client.transportUp = false;
  for (const auto& [what, call] : operations)
    EXPECT_EQ(call(), QMB_NOT_CONNECTED) << what;
  EXPECT_EQ(client.OBEXConnect(), QMB_NOT_CONNECTED);
  EXPECT_EQ(client.Abort(), QMB_NOT_CONNECTED);
  EXPECT_EQ(client.OBEXDisconnect(),
            QMB_OBEX_SESSION_NOT_ACTIVE);  // the session is tested before the transport
  client.transportUp = true;

  ASSERT_EQ(client.OBEXConnect(), 0);
  // While the connect awaits its answer, a second connect reports the session active and
  // disconnect reports an operation in progress.
  EXPECT_EQ(client.OBEXConnect(), QMB_OBEX_SESSION_ACTIVE);
  EXPECT_EQ(client.OBEXDisconnect(), QMB_OBEX_OPERATION_IN_PROGRESS);
  client.Feed(Hex(kConnected));
  // A delete left unanswered blocks every other operation as well as connect and disconnect, while
  // Abort reports no abortable operation.
  ASSERT_EQ(client.Delete("pending"), 0);
  for (const auto& [what, call] : operations)
    EXPECT_EQ(call(), QMB_OBEX_OPERATION_IN_PROGRESS) << what;
  EXPECT_EQ(client.OBEXConnect(), QMB_OBEX_SESSION_ACTIVE);
  EXPECT_EQ(client.OBEXDisconnect(), QMB_OBEX_OPERATION_IN_PROGRESS);
  EXPECT_EQ(client.Abort(), QMB_OBEX_OPERATION_NOT_ACTIVE);
  // Only the connect and the delete reached the transport; the refused calls wrote nothing.
  EXPECT_EQ(client.written.size(), 2u);
}

TEST_F(OBEXSessionTest, InvalidArgumentsAreRefusedAndLeaveNothingPending) {
  Open();
  std::istringstream empty;
  std::istringstream object("x");
  // Each call breaks one argument rule and returns 5 before anything is written: a put or get
  // needs a name or a type, '..' and the root are refused as object names, the stream must be
  // present and not empty, and the name must fit a packet.
  const std::vector<std::pair<const char*, std::function<std::int32_t()>>> refused = {
      {"put without name and type", [&] { return client.Put("", &object, ""); }},
      {"put ..", [&] { return client.Put("..", &object, ""); }},
      {"put root", [&] { return client.Put("\\", &object, "text/plain"); }},
      {"put nil stream", [&] { return client.Put("a", nullptr, ""); }},
      {"put empty stream", [&] { return client.Put("a", &empty, ""); }},
      {"get without name and type", [&] { return client.Get("", ""); }},
      {"get ..", [&] { return client.Get("..", "x"); }},
      {"delete empty", [&] { return client.Delete(""); }},
      {"delete root", [&] { return client.Delete("\\"); }},
      {"change folder empty", [&] { return client.ChangeFolder(""); }},
      {"create folder ..", [&] { return client.CreateFolder(".."); }},
      {"put with a name too long for a packet",
       [&] { return client.Put(std::string(40000, 'n'), &object, ""); }},
  };
  for (const auto& [what, call] : refused)
    EXPECT_EQ(call(), 5) << what;
  EXPECT_TRUE(client.written.empty());
  // Abort finding nothing active shows that the refused calls left no operation pending.
  EXPECT_EQ(client.Abort(), QMB_OBEX_OPERATION_NOT_ACTIVE);
  // A put with an empty name and a type only is accepted.
  EXPECT_EQ(client.PutText("", "x", "text/plain"), 0) << "a type alone is enough";
}

TEST_F(OBEXSessionTest, PutIsSplitByTheServerMaximumWithProgressPerContinue) {
  Open("A0 00 07 10 00 00 FF");  // server maximum 255, as in the packet table
  const std::string object = "0123456789";
  // Ten bytes fit one body packet of 0x10 = 16 bytes: 3 frame + 3 Body header + 10 data.
  ASSERT_EQ(client.PutText("a.jpg", object), 0);
  EXPECT_EQ(Written(0), "02 00 17 C3 00 00 00 0A 01 00 0F 00 61 00 2E 00 6A 00 70 00 67 00 00");
  client.Feed(Hex(kContinue));
  // Each byte takes three characters in the hex text, less the last space, so 29 characters cover
  // the ten bytes.
  EXPECT_EQ(Written(1), "02 00 10 48 00 0D " + AsciiHex(object).substr(0, 29));
  client.Feed(Hex(kContinue));
  EXPECT_EQ(Written(2), "82 00 06 49 00 03");
  client.Feed(Hex(kSuccess));
  // Each Continue before the last packet yields one progress event with the bytes sent so far,
  // against the size from the Length header.
  EXPECT_EQ(events, (std::vector<std::string>{"progress 0/10", "progress 10/10", "put 0"}));

  // 600 bytes travel as 249 + 249 + 102, each packet filled to the server's 255.
  Forget();
  // Byte i is i * 7 cut to a char, so a dropped or misplaced byte shows in the comparison.
  std::string large(600, '\0');
  for (std::size_t i = 0; i < large.size(); ++i)
    large[i] = static_cast<char>(i * 7);
  ASSERT_EQ(client.PutText("big", large), 0);
  AnswerWholePut();
  std::string received;
  std::vector<std::size_t> lengths;
  // Skips packet 0 (headers only) and the last (an empty End-of-Body), and strips the 6 bytes of
  // frame and Body header from each body packet.
  for (std::size_t i = 1; i + 1 < client.written.size(); ++i) {
    const auto& packet = client.written[i];
    lengths.push_back(packet.size());
    received.append(packet.begin() + 6, packet.end());
  }
  EXPECT_EQ(lengths, (std::vector<std::size_t>{255, 255, 108}));
  EXPECT_EQ(received, large);
  EXPECT_EQ(events, (std::vector<std::string>{"progress 0/600", "progress 249/600",
                                              "progress 498/600", "progress 600/600", "put 0"}));
}

// Body packets are as long as the server allows; the Connection-Id takes five of those bytes only
// when the session has one.
TEST_F(OBEXSessionTest, BodyPacketsFillTheServerMaximumLessTheConnectionIdOnlyWhenSent) {
  // Each case gives the connect response, the object size, the expected lengths of the packets
  // after the header packet, and the bytes of frame and headers before the data in each.
  const struct {
    const char* what;
    const char* connected;
    std::size_t size;
    std::vector<std::size_t> lengths;
    std::size_t headers;
  } cases[] = {
      {"1024 without Connection-Id", "A0 00 07 10 00 04 00", 2100, {1024, 1024, 70, 6}, 6},
      {"1024 with Connection-Id",
       "A0 00 0C 10 00 04 00 CB 00 00 00 2A",
       2100,
       {1024, 1024, 85, 11},
       11},
      {"an object that fills its packets exactly",
       "A0 00 07 10 00 04 00",
       2036,
       {1024, 1024, 6},
       6},
      {"the largest maximum", "A0 00 07 10 00 FF FF", 70000, {0xFFFF, 70000 - 0xFFFF + 12, 6}, 6},
  };
  // Worked: 1024 without an id holds 1018 bytes a packet, so 2100 = 1018 + 1018 + 64 and the third
  // packet is 70; with an id, 1013 a packet leaves 74, a packet of 85. 2036 fills exactly two
  // packets, so only the End-of-Body follows. At 0xFFFF, 70000 - 65529 = 4471 bytes remain, a
  // packet of 4477.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.connected);
    std::string object(c.size, '\0');
    for (std::size_t i = 0; i < object.size(); ++i)
      object[i] = static_cast<char>(i % 253);
    ASSERT_EQ(client.PutText("a", object), 0);
    AnswerWholePut();
    ASSERT_EQ(events.back(), "put 0");
    std::vector<std::size_t> lengths;
    std::string received;
    for (std::size_t i = 1; i < client.written.size(); ++i) {
      const auto& packet = client.written[i];
      lengths.push_back(packet.size());
      // The length field in bytes 1-2 must match the packet's real size.
      EXPECT_EQ(std::size_t{packet[1]} << 8 | packet[2], packet.size()) << "packet " << i;
      received.append(packet.begin() + static_cast<std::ptrdiff_t>(c.headers), packet.end());
    }
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_EQ(received, object);
    // Ends the session, so the next case opens a new one with its own connect response.
    client.Disconnect();
  }
}

TEST_F(OBEXSessionTest, TheObjectIsReadFromItsStreamOnePacketAheadAtMost) {
  Open();  // server maximum 256: 250 bytes a packet
  // 64 MiB is never held in memory: bytes are generated as they are read, and ReadUpTo shows how
  // far the client has pulled.
  GeneratedObject object(std::uint64_t{64} << 20);
  std::istream stream(&object);
  ASSERT_EQ(client.Put("big", &stream, ""), 0);
  // The Length header 04 00 00 00 is 64 << 20 = 67108864, found by seeking alone, as ReadUpTo
  // still being 0 confirms; 0x13 = 3 + 5 Length + 11 Name.
  EXPECT_EQ(Written(0), "02 00 13 C3 04 00 00 00 01 00 0B 00 62 00 69 00 67 00 00");
  EXPECT_EQ(object.ReadUpTo(), 0u) << "the size is known without reading";
  std::uint64_t sent = 0;
  for (int packet = 1; packet <= 100; ++packet) {
    client.Feed(Hex(kContinue));
    const auto& body = client.written.at(static_cast<std::size_t>(packet));
    ASSERT_EQ(body.size(), 256u);
    for (std::size_t i = 6; i < body.size(); ++i, ++sent)
      ASSERT_EQ(body[i], GeneratedObject::ByteAt(sent)) << "offset " << sent;
    // The client may have pulled at most 256 bytes, one generated chunk, beyond what it has sent.
    EXPECT_LE(object.ReadUpTo(), sent + 256) << "after packet " << packet;
  }
  client.Disconnect();
  EXPECT_EQ(events.front(), "progress 0/67108864");
  // Disconnecting mid-put ends the put before the disconnect event is reported, so the put's
  // result is second to last.
  EXPECT_EQ(events.at(events.size() - 2), "put 47");
}

TEST_F(OBEXSessionTest, AnObjectOverFourGigabytesIsRefusedBeforeItIsRead) {
  Open();
  GeneratedObject largest(0xFFFFFFFFu);
  // 2^32 is one more than the largest size the four-byte Length header can hold.
  GeneratedObject tooLarge(std::uint64_t{1} << 32);
  std::istream largestStream(&largest);
  std::istream tooLargeStream(&tooLarge);
  // Refused with 5 after sizing by seek alone: nothing is read and nothing is written.
  EXPECT_EQ(client.Put("a", &tooLargeStream, ""), 5);
  EXPECT_EQ(tooLarge.ReadUpTo(), 0u);
  EXPECT_TRUE(client.written.empty());
  ASSERT_EQ(client.Put("a", &largestStream, ""), 0);
  // 0x0F = 3 + 5 Length + 7 Name, with the Length header holding FF FF FF FF.
  EXPECT_EQ(Written(0), "02 00 0F C3 FF FF FF FF 01 00 07 00 61 00 00");
  EXPECT_EQ(largest.ReadUpTo(), 0u);
}

TEST_F(OBEXSessionTest, AStreamThatEndsBeforeItsSizeEndsThePutWithFileNotAvailable) {
  Open();
  GeneratedObject object(1000);
  std::istream stream(&object);
  ASSERT_EQ(client.Put("a", &stream, ""), 0);
  // This Continue sends the first body packet, so two packets are now written.
  client.Feed(Hex(kContinue));
  // The stream runs dry early, as a file cut short while it is sent.
  object.pubseekoff(0, std::ios::end);
  // The next Continue finds the stream ended before its announced size: the put ends with result
  // 404 and no further packet is sent.
  client.Feed(Hex(kContinue));
  EXPECT_EQ(events.back(), "put 404");
  EXPECT_EQ(client.written.size(), 2u);
}

TEST_F(OBEXSessionTest, FirstPutPacketCarriesOnlyTheHeadersThatApply) {
  // Who is set before Open, and the put's first packet then carries it.
  client.OBEXParams()->SetWho("ABCD");
  Open();
  ASSERT_EQ(client.PutText("a", "x"), 0);
  // The order is Who, Length, Name, with 0x14 = 3 + 5 + 5 + 7.
  EXPECT_EQ(Written(0), "02 00 14 4A 00 05 AB CD C3 00 00 00 01 01 00 07 00 61 00 00");
  AnswerWholePut();
  // Set on the fed client, these bytes end the next put's first packet as a 4C header.
  client.appParameters = Hex("01 02");
  ASSERT_EQ(client.PutText("", "x", "text/plain"), 0);
  // Written(3), since the first put used packets 0-2 (headers, body, final). Type comes first and
  // no Name is sent, as only a type was given; 0x20 = 3 + 14 + 5 + 5 + 5.
  EXPECT_EQ(Written(3), "02 00 20 42 00 0E " + AsciiHex("text/plain") +
                            "00 4A 00 05 AB CD C3 00 00 00 01 4C 00 05 01 02");
}

TEST_F(OBEXSessionTest, ResponseCodesBecomeResults) {
  // Each code is fed in place of the Continue that answers the first body packet and becomes the
  // put's result; A1 counts as success.
  const std::pair<const char*, const char*> cases[] = {
      {"C3", "put 117"}, {"C4", "put 118"}, {"E1", "put 137"},
      {"E2", "put 199"}, {"A1", "put 0"},   {"10", "put 199"},
  };
  Open();
  for (const auto& [code, event] : cases) {
    // Refused after the first Continue, so the body path is left the same way.
    ASSERT_EQ(client.PutText("a", "xyz"), 0);
    client.Feed(Hex(kContinue));
    client.Feed(Hex(std::string(code) + " 00 03"));
    EXPECT_EQ(events.back(), event) << code;
  }
  // A second put while one awaits its answer is refused and leaves the first
  // one running.
  ASSERT_EQ(client.PutText("a", "xyz"), 0);
  // The refused second put leaves the first to finish through its Continues.
  EXPECT_EQ(client.PutText("b", "xyz"), QMB_OBEX_OPERATION_IN_PROGRESS);
  Forget();
  AnswerWholePut();
  EXPECT_EQ(events.back(), "put 0");
}

TEST_F(OBEXSessionTest, AResponseSplitOverDeliveriesIsAssembledFirst) {
  ASSERT_EQ(client.OBEXConnect(), 0);
  // Fed one byte at a time, the response stays unread until as many bytes as its length field
  // gives have arrived.
  for (std::uint8_t byte : Hex("A0 00 0C 10 00 01 00 CB 00 00 00 2A")) {
    EXPECT_TRUE(events.empty());
    client.Feed({byte});
  }
  EXPECT_EQ(events, (std::vector<std::string>{"connect 0"}));
  // Packets that arrive while nothing is pending are dropped.
  client.Feed(Hex("A0 00 03 C3 00 03"));
  EXPECT_EQ(events.size(), 1u);
  ASSERT_EQ(client.Delete("a"), 0);
  client.Feed(Hex("A0 00 03"));
  EXPECT_EQ(events.back(), "delete 0");
}

TEST_F(OBEXSessionTest, EachPutAnswerHasTheWholeTimeOutOfItsOwn) {
  // A 5000 ms time-out with an answer every 4999 ms: the wait starts again for each packet, so the
  // put finishes though the total time is far longer.
  client.OBEXParams()->SetTimeout(5000);
  Open();
  ASSERT_EQ(client.PutText("a", std::string(1000, 'x')), 0);
  while (client.written.back()[0] != 0x82) {
    loop.advance(4999ms);
    client.Feed(Hex(kContinue));
  }
  loop.advance(4999ms);
  client.Feed(Hex(kSuccess));
  EXPECT_EQ(events.back(), "put 0");
}

// 1000 bytes to a server maximum of 256: the header packet, four body packets, the final packet.
TEST_F(OBEXSessionTest, SilentReceiverTimesOutAtExactlyTheConfiguredTimeWhateverPacketItLeaves) {
  // 1000 bytes at 250 a packet: header 0, bodies 1-4, final 5. The number of Continues fed before
  // the silence is also the index of the packet left unanswered.
  const std::pair<const char*, int> unanswered[] = {{"header packet", 0},
                                                    {"first body packet", 1},
                                                    {"second body packet", 2},
                                                    {"last body packet", 4},
                                                    {"final packet", 5}};
  for (const auto& [what, continues] : unanswered) {
    client.OBEXParams()->SetTimeout(1000);
    Open();
    ASSERT_EQ(client.PutText("a", std::string(1000, 'x')), 0);
    for (int i = 0; i < continues; ++i)
      client.Feed(Hex(kContinue));
    // After n Continues the client has written n + 1 packets.
    EXPECT_EQ(client.written.size(), static_cast<std::size_t>(continues + 1)) << what;
    events.clear();
    loop.advance(999ms);
    EXPECT_TRUE(events.empty()) << what;
    // The time-out fires at exactly 1000 ms and also ends the session, hence the disconnect event;
    // Open in the next round connects again.
    loop.advance(1ms);
    EXPECT_EQ(events, (std::vector<std::string>{"put 43", "disconnect"})) << what;
    Forget();
  }
}

TEST_F(OBEXSessionTest, AContinueAfterTheFinalPacketEndsThePutAsAnUnknownAnswer) {
  Open();
  ASSERT_EQ(client.PutText("a", "xyz"), 0);
  client.Feed(Hex(kContinue));
  client.Feed(Hex(kContinue));
  ASSERT_EQ(Written(2), "82 00 06 49 00 03");
  // A Continue to the final packet ends the put with the unknown-answer result, and nothing is
  // sent again.
  client.Feed(Hex(kContinue));
  EXPECT_EQ(events, (std::vector<std::string>{"progress 0/3", "progress 3/3", "put 199"}));
  EXPECT_EQ(client.written.size(), 3u) << "nothing is sent again";
  // Ten virtual minutes pass without another event, so no timer was left running.
  loop.advance(10min);
  EXPECT_EQ(events.back(), "put 199") << "no time-out is left behind";

  // The session carries on.
  ASSERT_EQ(client.PutText("b", "xyz"), 0);
  AnswerWholePut();
  EXPECT_EQ(events.back(), "put 0");
}

TEST_F(OBEXSessionTest, SilentConnectTimesOutWithoutDisconnectEvent) {
  ASSERT_EQ(client.OBEXConnect(), 0);
  // Connect waits for the default time-out of 60000 ms.
  loop.advance(59999ms);
  EXPECT_TRUE(events.empty());
  loop.advance(1ms);
  EXPECT_EQ(events, (std::vector<std::string>{"connect 43"}));
  // An answer that comes too late finds nothing pending.
  client.Feed(Hex(kConnected));
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(OBEXSessionTest, AbortAnswersTheNextContinueAndEndsWithCancelled) {
  Open();
  EXPECT_EQ(client.Abort(), QMB_OBEX_OPERATION_NOT_ACTIVE);
  ASSERT_EQ(client.PutText("a", std::string(1000, 'x')), 0);
  client.Feed(Hex(kContinue));
  // Abort writes nothing at once: the next Continue is answered with the abort request instead of
  // the next body packet.
  EXPECT_EQ(client.Abort(), 0);
  client.Feed(Hex(kContinue));
  EXPECT_EQ(Written(2), "FF 00 03");
  // While the abort request awaits its answer, another Abort reports an operation in progress.
  EXPECT_EQ(client.Abort(), QMB_OBEX_OPERATION_IN_PROGRESS);
  loop.advance(10min);           // the abort is not timed
  client.Feed(Hex("C0 00 03"));  // its code is not examined
  // The put ends with result 32 once the abort is answered; only the progress event of the header
  // packet was made.
  EXPECT_EQ(events, (std::vector<std::string>{"progress 0/1000", "put 32"}));

  // A get is aborted the same way; an abort requested too late leaves the get
  // to end normally.
  Forget();
  ASSERT_EQ(client.Get("a", ""), 0);
  EXPECT_EQ(client.Abort(), 0);
  // The Continue carrying a body still reports progress before the abort request is sent, and the
  // success that answers it yields no stream.
  client.Feed(Hex("90 00 08 48 00 05 68 69"));
  EXPECT_EQ(Written(1), "FF 00 03");
  client.Feed(Hex(kSuccess));
  ASSERT_EQ(client.Get("b", ""), 0);
  EXPECT_EQ(client.Abort(), 0);
  // A final response arrives first, so the get ends normally with 'ok' despite the abort. Without
  // a Length header, the progress total equals the bytes received.
  client.Feed(Hex("A0 00 08 49 00 05 6F 6B"));
  EXPECT_EQ(events,
            (std::vector<std::string>{"progress 2/2", "get 32 nil", "progress 2/2", "get 0 ok"}));
}

TEST_F(OBEXSessionTest, GetCollectsBodiesWithProgressAgainstTheAnnouncedLength) {
  Open("A0 00 0C 10 00 01 00 CB 00 00 00 2A");
  ASSERT_EQ(client.Get("vcard", "text/x-vcard"), 0);
  // Length 5 and two Body headers; only the first, 'He', is kept, so the content 'Hello' ends with
  // 'llo' from the final response.
  client.Feed(Hex("90 00 11 C3 00 00 00 05 48 00 05 48 65 48 00 04 21"));
  // Get continuations carry the Connection-Id from the connect response.
  EXPECT_EQ(Written(1), "83 00 08 CB 00 00 00 2A");
  client.Feed(Hex("90 00 03"));  // no body: no progress
  client.Feed(Hex("A0 00 09 49 00 06 6C 6C 6F"));
  EXPECT_EQ(events, (std::vector<std::string>{"progress 2/5", "progress 5/5", "get 0 Hello"}));
  Forget();
  ASSERT_EQ(client.Get("missing", ""), 0);
  // A refusal delivers no stream.
  client.Feed(Hex("C4 00 03"));
  EXPECT_EQ(events, (std::vector<std::string>{"get 118 nil"}));
}

TEST_F(OBEXSessionTest, FolderOperationsSendTheirRequestsAndReportTheResponse) {
  Open();
  const struct {
    std::function<std::int32_t()> call;
    const char* request;
    const char* response;
    const char* event;
  } cases[] = {
      {[&] { return client.Delete("a"); }, "82 00 0A 01 00 07 00 61 00 00", "A0", "delete 0"},
      {[&] { return client.Delete("a"); }, "82 00 0A 01 00 07 00 61 00 00", "C4", "delete 118"},
      {[&] { return client.ChangeFolder("a"); }, "85 00 0C 02 00 01 00 07 00 61 00 00", "A0",
       "change folder 0"},
      {[&] { return client.ChangeFolder(".."); }, "85 00 05 03 00", "A0", "change folder 0"},
      {[&] { return client.ChangeFolder("\\"); }, "85 00 08 02 00 01 00 03", "C1",
       "change folder 115"},
      {[&] { return client.CreateFolder("a"); }, "85 00 0C 00 00 01 00 07 00 61 00 00", "A0",
       "create folder 0"},
  };
  for (const auto& c : cases) {
    Forget();
    ASSERT_EQ(c.call(), 0) << c.request;
    EXPECT_EQ(Written(0), c.request);
    loop.advance(10min);  // folder operations are not timed
    // Only the code byte differs between cases; 00 03 frames a response without headers.
    client.Feed(Hex(std::string(c.response) + " 00 03"));
    EXPECT_EQ(events, (std::vector<std::string>{c.event}));
  }
}

TEST_F(OBEXSessionTest, FolderListingIsReadFromEveryResponseBody) {
  Open();
  const std::string xml =
      "<?xml version=\"1.0\"?><folder-listing version=\"1.0\">"
      "<folder name=\"Images\"/><file name=\"a.jpg\" "
      "size=\"3\"/></folder-listing>";
  const std::string first = xml.substr(0, 40);
  const std::string rest = xml.substr(40);
  // Builds a response with a single body header and one-byte low halves for both lengths; both
  // halves of the XML here stay under 256 bytes.
  auto response = [](const std::string& code, const std::string& header, const std::string& body) {
    const std::size_t length = 6 + body.size();
    std::ostringstream hex;
    hex << code << " " << ToHex({0, static_cast<std::uint8_t>(length)}) << " " << header << " "
        << ToHex({0, static_cast<std::uint8_t>(body.size() + 3)}) << " " << AsciiHex(body);
    return Hex(hex.str());
  };
  ASSERT_EQ(client.GetFolderListing(), 0);
  client.Feed(response("90", "48", first));
  // The listing continuation carries no Connection-Id, since this session has none.
  EXPECT_EQ(Written(1), "83 00 03");
  EXPECT_EQ(client.Abort(), QMB_OBEX_OPERATION_NOT_ACTIVE) << "a listing cannot be aborted";
  client.Feed(response("A0", "49", rest));
  // Bodies from both responses are joined before parsing, and the XML yields two entries, a folder
  // and a file.
  EXPECT_EQ(events, (std::vector<std::string>{"listing 0 2"}));

  Forget();
  ASSERT_EQ(client.GetFolderListing(), 0);
  client.Feed(Hex("C3 00 03"));
  EXPECT_EQ(events, (std::vector<std::string>{"listing 117 nil"}));
}

TEST_F(OBEXSessionTest, DisconnectEndsThePendingOperationWithTerminated) {
  // Each pending operation ends with result 47 before the disconnect event; the last row starts
  // nothing, so only the disconnect is reported.
  const std::pair<std::function<std::int32_t()>, const char*> cases[] = {
      {[&] { return client.PutText("a", "x"); }, "put 47"},
      {[&] { return client.Get("a", ""); }, "get 47 nil"},
      {[&] { return client.Delete("a"); }, "delete 47"},
      {[&] { return client.GetFolderListing(); }, "listing 47 nil"},
      {[&] { return 0; }, nullptr},
  };
  for (const auto& [start, event] : cases) {
    Open();
    ASSERT_EQ(start(), 0);
    client.Disconnect();
    std::vector<std::string> expected{"disconnect"};
    if (event) expected.insert(expected.begin(), event);
    EXPECT_EQ(events, expected);
    Forget();
  }
  // A session still being opened ends quietly.
  ASSERT_EQ(client.OBEXConnect(), 0);
  client.Disconnect();
  EXPECT_TRUE(events.empty());
}

TEST_F(OBEXSessionTest, RefusedWritesLeaveNothingPending) {
  Open();
  // writeResult makes the fed client's writes fail with 2, and each call returns that code and
  // leaves nothing pending.
  client.writeResult = 2;
  EXPECT_EQ(client.PutText("a", "x"), 2);
  EXPECT_EQ(client.Delete("a"), 2);
  EXPECT_EQ(client.OBEXDisconnect(), 2);
  client.writeResult = 0;
  EXPECT_EQ(client.Abort(), QMB_OBEX_OPERATION_NOT_ACTIVE);
  EXPECT_EQ(client.PutText("a", "x"), 0);
  loop.advance(10min);
  // Only the put sent after writes succeed again is timed, giving one time-out result followed by
  // the disconnect.
  EXPECT_EQ(events, (std::vector<std::string>{"put 43", "disconnect"}))
      << "only the put that went out was timed";
}

TEST_F(OBEXSessionTest, AnInvalidHexadecimalTargetRaisesAndLeavesTheSessionIdle) {
  // The last character, Z, is not hexadecimal, so OBEXConnect throws while building the request.
  client.OBEXParams()->SetTarget("F9EC7BC4953C11D2984E525400DC9E0Z");
  EXPECT_THROW(client.OBEXConnect(), qmbEInvalidArgument);
  EXPECT_TRUE(client.written.empty());
  // As characters the same text is accepted, and the connect goes out.
  client.OBEXParams()->SetTargetAsString(true);
  EXPECT_EQ(client.OBEXConnect(), 0);
}

}  // namespace
}  // namespace olvenar::testing
