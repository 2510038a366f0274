/*
 * Checks the OBEX packet layer byte for byte. Request builders are called and their output is
 * compared as hex against hand-laid packets. The put-body buffer is filled and framed again for
 * each packet, and text is turned into Name, Type and Target/Who bytes. On the response side,
 * crafted packets drive the code-to-result mapping, the header walker, the connect-response reader
 * and the Length and Body finders. Builders that return an optional must give nothing when a
 * packet would outgrow the sixteen-bit length field. The tests share only constant byte strings
 * and need no particular order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "OBEXClientFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "obex/qmbOBEXPacket.h"
#include "obex/qmbOBEXRequests.h"
#include "obex/qmbOBEXResponses.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Type header payload: the text as ASCII hex plus one 00 terminator, reused by the put, get and
// listing cases.
const std::string kVCardType = AsciiHex("text/x-vcard") + "00";
const std::string kListingType = AsciiHex("x-obex/folder-listing") + "00";
// Empty context: Connection-Id 0 and no application parameters, so the packets built with it carry
// neither a CB nor a 4C header.
const TqmbOBEXRequestContext kNoId{};
// Connection-Id 42 (2A) with no application parameters; its first field becomes the CB header
// value, as the cases ending in 'CB 00 00 00 2A' show.
const TqmbOBEXRequestContext kId42{42, {}};
const std::vector<std::uint8_t> kTenBytes = Hex("00 01 02 03 04 05 06 07 08 09");

// One body packet of a put to a server that takes packets of any length.
TqmbBytes PutBody(std::uint32_t connectionId, std::span<const std::uint8_t> data) {
  // A maximum of 0xFFFF leaves 0xFFFF - 6 bytes of room, so any payload in these cases fits one
  // packet. Next returns a writable span of the data's size and Packet the framed bytes; empty
  // data yields the final End-of-Body packet.
  TqmbOBEXPutBody body(0xFFFF, connectionId);
  const std::span<std::uint8_t> room = body.Next(data.size());
  std::copy(data.begin(), data.end(), room.begin());
  return TqmbBytes(body.Packet().begin(), body.Packet().end());
}

// Hex of the packet the buffer currently holds, so a test can check it after each Next.
std::string PacketHex(const TqmbOBEXPutBody& body) {
  return ToHex(TqmbBytes(body.Packet().begin(), body.Packet().end()));
}

// One builder case: a label for failure messages, a builder that returns no bytes when it refuses,
// and the expected hex.
struct RequestCase {
  const char* what;
  std::function<std::optional<TqmbBytes>()> build;
  std::string expected;
};

TEST(OBEXRequests, AreLaidOutByteForByte) {
  const RequestCase cases[] = {
      {"connect", [] { return qmbOBEXConnectRequest(4096, {}, {}); }, "80 00 07 10 00 10 00"},
      {"connect with target and who",
       [] { return qmbOBEXConnectRequest(0x1234, Hex("01"), Hex("AB CD")); },
       "80 00 10 10 00 12 34 46 00 04 01 4A 00 05 AB CD"},
      {"connect with a hexadecimal target",
       [] {
         // Hexadecimal text packs two digits into a byte: 32 digits become a 16-byte Target, so
         // its header length is 0x13 = 3 + 16 and the packet 0x1A = 7 + 19.
         return qmbOBEXConnectRequest(
             4096, qmbOBEXIdentifierBytes("F9EC7BC4953C11D2984E525400DC9E09", false), {});
       },
       "80 00 1A 10 00 10 00 46 00 13 F9 EC 7B C4 95 3C 11 D2 98 4E 52 54 00 "
       "DC 9E 09"},
      {"connect with the same target as characters",
       [] {
         // As characters, each of the 32 digits is one byte, giving a Target header length of 0x23
         // = 3 + 32.
         return qmbOBEXConnectRequest(
             4096, qmbOBEXIdentifierBytes("F9EC7BC4953C11D2984E525400DC9E09", true), {});
       },
       "80 00 2A 10 00 10 00 46 00 23 " + AsciiHex("F9EC7BC4953C11D2984E525400DC9E09")},
      {"disconnect", [] { return qmbOBEXDisconnectRequest(); }, "81 00 03"},
      {"first put packet", [] { return qmbOBEXPutRequest(kNoId, "a.jpg", "", {}, 10); },
       "02 00 17 C3 00 00 00 0A 01 00 0F 00 61 00 2E 00 6A 00 70 00 67 00 00"},
      {"first put packet with every optional header",
       [] {
         // The expected order is Connection-Id, Type, Who, Length, then application parameters. An
         // empty name adds no Name header here, while the root set-path below sends an empty one
         // (01 00 03).
         return qmbOBEXPutRequest({42, Hex("01 02")}, "", "text/x-vcard", Hex("AB"), 0x01020304);
       },
       "02 00 26 CB 00 00 00 2A 42 00 10 " + kVCardType +
           "4A 00 04 AB C3 01 02 03 04 4C 00 05 01 02"},
      {"put body", [] { return PutBody(0, kTenBytes); },
       "02 00 10 48 00 0D 00 01 02 03 04 05 06 07 08 09"},
      {"put body with connection id", [] { return PutBody(42, Hex("AA BB")); },
       "02 00 0D CB 00 00 00 2A 48 00 05 AA BB"},
      {"last put packet", [] { return PutBody(0, {}); }, "82 00 06 49 00 03"},
      {"last put packet with connection id", [] { return PutBody(42, {}); },
       "82 00 0B CB 00 00 00 2A 49 00 03"},
      {"get", [] { return qmbOBEXGetRequest(kNoId, "a", "", {}); },
       "83 00 0A 01 00 07 00 61 00 00"},
      {"get by type with who",
       [] { return qmbOBEXGetRequest(kId42, "", "text/x-vcard", Hex("AB")); },
       "83 00 1C CB 00 00 00 2A 42 00 10 " + kVCardType + "4A 00 04 AB"},
      {"get continuation", [] { return qmbOBEXGetContinuation(0); }, "83 00 03"},
      {"get continuation with connection id", [] { return qmbOBEXGetContinuation(42); },
       "83 00 08 CB 00 00 00 2A"},
      {"folder listing", [] { return qmbOBEXFolderListingRequest(kNoId); },
       "83 00 1F 42 00 19 " + kListingType + "01 00 03"},
      {"folder listing with connection id", [] { return qmbOBEXFolderListingRequest(kId42); },
       "83 00 24 CB 00 00 00 2A 42 00 19 " + kListingType + "01 00 03"},
      {"delete", [] { return qmbOBEXDeleteRequest(kNoId, "a"); }, "82 00 0A 01 00 07 00 61 00 00"},
      {"enter a folder", [] { return qmbOBEXSetPathRequest(kNoId, "a", false); },
       "85 00 0C 02 00 01 00 07 00 61 00 00"},
      {"enter a folder with connection id", [] { return qmbOBEXSetPathRequest(kId42, "a", false); },
       "85 00 11 02 00 CB 00 00 00 2A 01 00 07 00 61 00 00"},
      {"create a folder", [] { return qmbOBEXSetPathRequest(kNoId, "a", true); },
       "85 00 0C 00 00 01 00 07 00 61 00 00"},
      {"to the root", [] { return qmbOBEXSetPathRequest(kNoId, "\\", false); },
       "85 00 08 02 00 01 00 03"},
      {"up one level", [] { return qmbOBEXSetPathRequest(kNoId, "..", false); }, "85 00 05 03 00"},
      {"up one level with application parameters",
       [] {
         // '..' sets flag bits 03 and sends no Name, but the application parameters still follow
         // as a 4C header of length 4.
         return qmbOBEXSetPathRequest({0, Hex("07")}, "..", false);
       },
       "85 00 09 03 00 4C 00 04 07"},
      {"abort", [] { return qmbOBEXAbortRequest(0); }, "FF 00 03"},
      {"abort with connection id", [] { return qmbOBEXAbortRequest(42); },
       "FF 00 08 CB 00 00 00 2A"},
  };
  // Worked length for the first put case: 0x17 = 23 = 3 frame + 5 Length + 15 Name, the Name
  // holding 'a.jpg' as ten UTF-16 bytes plus a two-byte terminator.
  for (const auto& c : cases) {
    const auto packet = c.build();
    // A missing packet stops the case before its bytes are compared; comparing hex strings puts
    // the differing bytes in the failure message.
    ASSERT_TRUE(packet) << c.what;
    EXPECT_EQ(ToHex(*packet), ToHex(Hex(c.expected))) << c.what;
  }
}

TEST(OBEXRequests, ThatOutgrowASixteenBitLengthAreRefused) {
  // 40000 characters become at least 80000 UTF-16 bytes, past the 0xFFFF limit of the length
  // field, so each builder returns an empty optional.
  const std::string longName(40000, 'x');
  EXPECT_FALSE(qmbOBEXPutRequest(kNoId, longName, "", {}, 1));
  EXPECT_FALSE(qmbOBEXGetRequest(kNoId, longName, "", {}));
  EXPECT_FALSE(qmbOBEXDeleteRequest(kNoId, longName));
  EXPECT_FALSE(qmbOBEXSetPathRequest(kNoId, longName, true));
  // 7 bytes of connect frame plus 3 of Target header plus 70000 overflows; with 0xFFFF - 10 Target
  // bytes the total is exactly 0xFFFF.
  EXPECT_FALSE(qmbOBEXConnectRequest(4096, TqmbBytes(70000, 1), {}));
  // The largest packet that fits is still built.
  EXPECT_TRUE(qmbOBEXConnectRequest(4096, TqmbBytes(0xFFFF - 10, 1), {}));
}

// A body packet fills the server's maximum: the frame and the Body header take six bytes, and a
// Connection-Id five more only when one is sent.
TEST(OBEXRequests, BodyPacketsFillTheServerMaximum) {
  // Each row gives the server maximum, the Connection-Id (0 means none is sent), the data room
  // expected and the packet length once that room is filled.
  const struct {
    std::uint16_t serverMax;
    std::uint32_t connectionId;
    std::size_t capacity;
    std::size_t packet;
  } cases[] = {{255, 0, 249, 255},
               {255, 42, 244, 255},
               {1024, 0, 1018, 1024},
               {1024, 42, 1013, 1024},
               {0xFFFF, 0, 0xFFFF - 6, 0xFFFF},
               {7, 0, 1, 7},
               {12, 42, 1, 12},
               // A maximum that leaves no room for data falls back to OBEX's smallest, 255.
               {6, 0, 249, 255},
               {11, 42, 244, 255},
               {0, 0, 249, 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.serverMax << " with Connection-Id " << c.connectionId);
    // Worked rows: 1024 with id 42 leaves 1024 - 6 - 5 = 1013 bytes; 7 without an id, or 12 with
    // one, leaves exactly one byte; 6, 11 and 0 leave none and are sized as for 255.
    TqmbOBEXPutBody body(c.serverMax, c.connectionId);
    EXPECT_EQ(body.Capacity(), c.capacity);
    // Filling the whole capacity must give a packet of exactly the maximum, so the framing never
    // overshoots it.
    body.Next(body.Capacity());
    EXPECT_EQ(body.Packet().size(), c.packet);
  }
}

// The buffer serves packet after packet: each is framed for its own data, and the final one is
// the empty End-of-Body however long the packets before it were.
TEST(OBEXRequests, BodyPacketsAreFramedAnewInTheirBuffer) {
  // A maximum of 9 without a Connection-Id leaves room for 3 data bytes.
  TqmbOBEXPutBody body(9, 0);
  std::ranges::fill(body.Next(3), 0xAB);
  EXPECT_EQ(PacketHex(body), ToHex(Hex("02 00 09 48 00 06 AB AB AB")));
  std::ranges::fill(body.Next(1), 0xCD);
  // The shorter second packet is framed to 7 bytes, and nothing from the first packet's longer
  // data is left in it.
  EXPECT_EQ(PacketHex(body), ToHex(Hex("02 00 07 48 00 04 CD")));
  // Next(0) gives no room and turns the buffer into the End-of-Body packet, whose opcode has the
  // final bit set (82).
  EXPECT_TRUE(body.Next(0).empty());
  EXPECT_EQ(PacketHex(body), ToHex(Hex("82 00 06 49 00 03")));
}

TEST(OBEXText, NamesAreBigEndianUtf16WithOneTerminator) {
  // UTF-8 in, UTF-16BE out: an empty name gives no bytes at all, an embedded NUL still ends with a
  // single terminator, a four-byte character becomes a surrogate pair, and each malformed input
  // shown (a stray FF, a cut lead byte, an overlong or surrogate encoding) becomes one FF FD.
  const std::pair<std::string, std::string> cases[] = {
      {"a.jpg", "00 61 00 2E 00 6A 00 70 00 67 00 00"},
      {"", ""},
      {std::string("a\0", 2), "00 61 00 00"},
      {"\xC3\xA9", "00 E9 00 00"},
      {"\xE2\x82\xAC", "20 AC 00 00"},
      {"\xF0\x9F\x98\x80", "D8 3D DE 00 00 00"},
      {"\xFF"
       "a",
       "FF FD 00 61 00 00"},
      {"\xC3", "FF FD 00 00"},
      {"\xC0\xAF", "FF FD 00 00"},
      {"\xED\xA0\x80", "FF FD 00 00"},
  };
  // The failure message prints the input as hex, since several inputs are not printable.
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(ToHex(qmbOBEXNameBytes(name)), ToHex(Hex(expected)))
        << ToHex(TqmbBytes(name.begin(), name.end()));
  }
}

TEST(OBEXText, TypesAreLowBytesWithATerminator) {
  EXPECT_EQ(ToHex(qmbOBEXTypeBytes("text/x-vcard")), ToHex(Hex(kVCardType)));
  // Only the low byte of each decoded character is kept: U+00E9 gives E9 and U+20AC gives AC,
  // followed by one 00 terminator.
  EXPECT_EQ(ToHex(qmbOBEXTypeBytes("\xC3\xA9\xE2\x82\xAC")), "E9 AC 00");
}

TEST(OBEXText, TargetAndWhoAreHexadecimalTextOrCharacters) {
  // Hexadecimal mode accepts either case and puts an odd last digit into a byte of its own
  // ('ABCDE' gives AB CD 0E); character mode keeps the low byte of each character.
  const struct {
    std::string text;
    bool asString;
    std::string expected;
  } cases[] = {
      {"F9EC7BC4953C11D2984E525400DC9E09", false,
       "F9 EC 7B C4 95 3C 11 D2 98 4E 52 54 00 DC 9E 09"},
      {"f9ec", false, "F9 EC"},
      {"ABCDE", false, "AB CD 0E"},
      {"", false, ""},
      {"AB", true, "41 42"},
      {"\xC3\xA9", true, "E9"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToHex(qmbOBEXIdentifierBytes(c.text, c.asString)), ToHex(Hex(c.expected))) << c.text;
  }
  // A non-hexadecimal character, here a G, a space, non-ASCII text or a dash, makes hexadecimal
  // mode throw rather than skip it.
  for (const char* bad : {"0G", "12 34", "\xC3\xA9", "A-"}) {
    EXPECT_THROW(qmbOBEXIdentifierBytes(bad, false), qmbEInvalidArgument) << bad;
  }
}

TEST(OBEXResponses, CodesMapToResults) {
  // Continue (90) and A0 to A2 count as success, and the other listed codes map to results of
  // their own. Codes past the end of each listed range, and codes without the final bit, map to
  // the unknown-response result.
  const std::pair<std::uint8_t, std::int32_t> cases[] = {
      {0x90, QMB_SUCCESS},
      {0xA0, QMB_SUCCESS},
      {0xA1, QMB_SUCCESS},
      {0xA2, QMB_SUCCESS},
      {0xA3, QMB_OBEX_NON_AUTHORITATIVE},
      {0xA4, QMB_OBEX_NO_CONTENT},
      {0xA5, QMB_OBEX_RESET_CONTENT},
      {0xA6, QMB_OBEX_PARTIAL_CONTENT},
      {0xA7, QMB_OBEX_UNKNOWN_RESPONSE},
      {0xB0, QMB_OBEX_MULTIPLE_CHOICES},
      {0xB5, QMB_OBEX_USE_PROXY},
      {0xB6, QMB_OBEX_UNKNOWN_RESPONSE},
      {0xC0, QMB_OBEX_BAD_REQUEST},
      {0xC1, QMB_OBEX_UNAUTHORIZED},
      {0xC3, QMB_OBEX_FORBIDDEN},
      {0xD5, QMB_OBEX_HTTP_VERSION_NOT_SUPPORTED},
      {0xD6, QMB_OBEX_UNKNOWN_RESPONSE},
      {0xE0, QMB_OBEX_DATABASE_FULL},
      {0xE1, QMB_OBEX_DATABASE_LOCKED},
      {0xE2, QMB_OBEX_UNKNOWN_RESPONSE},
      {0x10, QMB_OBEX_UNKNOWN_RESPONSE},
      {0x20, QMB_OBEX_UNKNOWN_RESPONSE},
      {0x00, QMB_OBEX_UNKNOWN_RESPONSE},
      {0xFF, QMB_OBEX_UNKNOWN_RESPONSE},
  };
  for (const auto& [code, result] : cases) {
    EXPECT_EQ(qmbOBEXResult(code), result) << std::hex << int(code);
  }
}

TEST(OBEXResponses, HeadersAreWalkedByTheirEncodingUntilOneDoesNotFit) {
  // Walked from offset 3: Name 01 with length 5 holds 00 41; C3 takes a four-byte value (256) and
  // no data; 97 takes one byte (7); Body 48 with length 4 holds 7A. The packet's own length field
  // reads 00 00, yet the headers are still read.
  const auto packet =
      Hex("A0 00 00 01 00 05 00 41 C3 00 00 01 00 97 07 48 00 "
          "04 7A 4C 00 02 01 02 03");
  TqmbOBEXHeaderReader reader(packet, 3);
  TqmbOBEXHeader header;
  std::vector<std::string> seen;
  // Next fills header and returns false at the first header that does not fit the bytes that are
  // left.
  while (reader.Next(header)) {
    seen.push_back(ToHex({header.Id}) + ":" + ToHex({header.Data.begin(), header.Data.end()}) +
                   ":" + std::to_string(header.Value));
  }
  // The 0x4C header claims 2 bytes, shorter than its own frame: the walk ends
  // there.
  EXPECT_EQ(seen, (std::vector<std::string>{"01:00 41:0", "C3::256", "97::7", "48:7A:0"}));

  // Each input is too short for its encoding: a four-byte value with two bytes, a one-byte value
  // with none, a length field cut in half, and a length of 9 with only 4 bytes present.
  for (const char* truncated : {"CB 00 00", "97", "48 00", "48 00 09 01"}) {
    const auto bytes = Hex(truncated);
    EXPECT_FALSE(TqmbOBEXHeaderReader(bytes, 0).Next(header)) << truncated;
  }
}

TEST(OBEXResponses, ConnectResponseGivesServerMaximumAndConnectionId) {
  // The server maximum is the two bytes after version and flags. The first Connection-Id wins and
  // Who headers are skipped. A truncated Connection-Id reads as 0, and so does a maximum the
  // packet is too short to hold.
  const struct {
    std::string packet;
    std::uint16_t serverMax;
    std::uint32_t connectionId;
  } cases[] = {
      {"A0 00 0C 10 00 01 00 CB 00 00 00 2A", 256, 42},
      {"A0 00 11 10 00 FF FE 4A 00 05 01 02 CB 00 00 00 07", 0xFFFE, 7},
      {"A0 00 11 10 00 10 00 CB 00 00 00 01 CB 00 00 00 02", 4096, 1},
      {"A0 00 07 10 00 00 FF", 255, 0},
      {"A0 00 0B 10 00 01 00 CB 00 00 00", 256, 0},
      {"A0 00 05 10 00", 0, 0},
  };
  for (const auto& c : cases) {
    const auto info = qmbOBEXReadConnectResponse(Hex(c.packet));
    EXPECT_EQ(info.ServerMaxPacket, c.serverMax) << c.packet;
    EXPECT_EQ(info.ConnectionId, c.connectionId) << c.packet;
  }
}

TEST(OBEXResponses, GetResponsesGiveTheLengthAndTheFirstBodyOnly) {
  // The Length header holds 5, a Body holds 'AB', and an End-of-Body holds 'C'; only the first
  // body is returned.
  const auto packet = Hex("90 00 15 C3 00 00 00 05 48 00 05 41 42 49 00 04 43");
  EXPECT_EQ(qmbOBEXFindLength(packet), 5u);
  const auto body = qmbOBEXFirstBody(packet);
  ASSERT_TRUE(body);
  EXPECT_EQ(ToHex({body->begin(), body->end()}), "41 42");

  // An End-of-Body without data still counts as a body and gives an empty span; a packet with no
  // body header gives nothing.
  const auto last = Hex("A0 00 06 49 00 03");
  EXPECT_FALSE(qmbOBEXFindLength(last));
  ASSERT_TRUE(qmbOBEXFirstBody(last));
  EXPECT_TRUE(qmbOBEXFirstBody(last)->empty());
  EXPECT_FALSE(qmbOBEXFirstBody(Hex("A0 00 03")));
}

TEST(OBEXResponses, PacketLengthIsReadOnceTheFrameArrived) {
  // Fewer than three bytes means the length field has not fully arrived.
  EXPECT_FALSE(qmbOBEXPacketLength({}));
  EXPECT_FALSE(qmbOBEXPacketLength(Hex("A0 00")));
  // The length is bytes 1-2 read big-endian: 01 00 gives 256.
  EXPECT_EQ(qmbOBEXPacketLength(Hex("A0 01 00")), 256u);
  // A length below the frame cannot hold the reader at one place.
  EXPECT_EQ(qmbOBEXPacketLength(Hex("A0 00 00")), 3u);
}

}  // namespace
}  // namespace olvenar::testing
