/*
 * Exercises the simulator's OBEX helpers: a framer that cuts a byte stream into packets by each
 * packet's big-endian length in bytes 1 and 2, a header walker, a UTF-16 name decoder and builders
 * for response packets. The framer keeps partial input between Take calls and appends each
 * complete packet to the caller's vector.
 */
#include <gmock/gmock.h>

#include "SimWireFixture.h"
#include "backends/sim/qmbSimOBEXCodec.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(SimOBEXFramer, AssemblesPacketsWhateverTheDeliveriesLook) {
  const Bytes stream = HexBytes("80 00 07 10 00 10 00 82 00 06 49 00 03 81 00 03");
  // Every cut from 0 to the stream size is tried, including an empty first or second delivery, so
  // packets split across any boundary must come out the same.
  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    TqmbSimOBEXFramer framer;
    std::vector<TqmbSimBytes> packets;
    ASSERT_TRUE(framer.Take(std::span(stream).first(cut), packets));
    ASSERT_TRUE(framer.Take(std::span(stream).subspan(cut), packets));
    EXPECT_THAT(packets, ElementsAre(HexBytes("80 00 07 10 00 10 00"),
                                     HexBytes("82 00 06 49 00 03"), HexBytes("81 00 03")))
        << "cut at " << cut;
  }
}

// The first packet is complete and is still appended before the next declared length of 2 makes
// Take return false.
TEST(SimOBEXFramer, ALengthBelowThreeCannotBeFramed) {
  TqmbSimOBEXFramer framer;
  std::vector<TqmbSimBytes> packets;
  EXPECT_FALSE(framer.Take(HexBytes("81 00 03 02 00 02"), packets));
  EXPECT_THAT(packets, ElementsAre(HexBytes("81 00 03")));
}

TEST(SimOBEXHeaders, WalksEveryEncodingAndRefusesOneRunningPastTheEnd) {
  // Length 10, Name "a.jpg", a one-byte header, Body "hi", End-of-Body.
  const Bytes packet = HexBytes(
      "02 00 21 C3 00 00 00 0A 01 00 0F 00 61 00 2E 00 6A 00 70 00 67 00 00 "
      "97 05 48 00 05 68 69 49 00 03");
  // Headers are walked from offset 3, after the opcode and the packet length.
  const auto headers = qmbSimOBEXHeaders(packet, 3);
  ASSERT_TRUE(headers);
  ASSERT_EQ(headers->size(), 5u);
  const std::uint8_t ids[] = {0xC3, 0x01, 0x97, 0x48, 0x49};
  const Bytes payloads[] = {HexBytes("00 00 00 0A"),
                            HexBytes("00 61 00 2E 00 6A 00 70 00 67 00 00"),
                            HexBytes("05"),
                            HexBytes("68 69"),
                            {}};
  for (std::size_t index = 0; index < headers->size(); ++index) {
    EXPECT_EQ((*headers)[index].Id, ids[index]);
    EXPECT_EQ(Bytes((*headers)[index].Payload.begin(), (*headers)[index].Payload.end()),
              payloads[index]);
  }
  // Input one byte short and malformed headers make the walk return nothing at all rather than the
  // headers read so far.
  EXPECT_FALSE(qmbSimOBEXHeaders(std::span(packet).first(packet.size() - 1), 3));
  EXPECT_FALSE(qmbSimOBEXHeaders(HexBytes("02 00 06 48 00 02"), 3));
  EXPECT_FALSE(qmbSimOBEXHeaders(HexBytes("02 00 07 CB 00 00"), 3));
}

TEST(SimOBEXNameText, DecodesUtf16WithOrWithoutItsTerminator) {
  EXPECT_EQ(qmbSimOBEXNameText(HexBytes("00 61 00 2E 00 6A 00 70 00 67 00 00")), "a.jpg");
  EXPECT_EQ(qmbSimOBEXNameText(HexBytes("00 61")), "a");
  EXPECT_EQ(qmbSimOBEXNameText(HexBytes("00 00")), "");
  EXPECT_EQ(qmbSimOBEXNameText({}), "");
  // A surrogate pair, and characters beyond Latin-1.
  EXPECT_EQ(qmbSimOBEXNameText(HexBytes("D8 3D DE 00 00 E9 04 14 00 00")), "😀éД");
  // An odd number of bytes and a high surrogate not followed by a low one make decoding fail. The
  // terminator is optional, and empty input gives an empty string.
  EXPECT_FALSE(qmbSimOBEXNameText(HexBytes("00 61 00")));
  EXPECT_FALSE(qmbSimOBEXNameText(HexBytes("D8 3D 00 61 00 00")));
}

TEST(SimOBEXResponses, CarryTheirLengthAndTheConnectParameters) {
  // A plain response is its code plus a length of 3. The connect response is 7 bytes, and its last
  // two carry the packet size big-endian: 4096 becomes 10 00 and 255 becomes 00 FF.
  EXPECT_EQ(qmbSimOBEXResponse(0xC3), HexBytes("C3 00 03"));
  EXPECT_EQ(qmbSimOBEXConnectResponse(0xA0, 4096), HexBytes("A0 00 07 10 00 10 00"));
  EXPECT_EQ(qmbSimOBEXConnectResponse(0xA0, 255), HexBytes("A0 00 07 10 00 00 FF"));
}

}  // namespace
}  // namespace olvenar::testing
