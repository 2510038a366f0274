/*
 * Tests the SDP parser, which turns a raw attribute-list response into records of attributes whose
 * values are flattened into lists of leaf elements, and qmbServiceFromRecord, which reads a
 * service's class UUID, channel, handle, name and description from one record. Byte buffers are
 * written in hex or built with Sequence and Record. Tokens renders a parse as one token per
 * record, attribute and leaf, so a single table row can state a whole parse as a string. The
 * tables cover the length forms, the flattening of nested sequences, input cut off at any point,
 * index errors on the lists, the choice of class UUID, the channel's position and text decoding
 * chosen by the language base list.
 */
#include "stack/qmbSDPParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace olvenar::testing {

using namespace qmb;

namespace {

using Bytes = std::vector<std::uint8_t>;

// "35 03 19 11 05" -> bytes.
Bytes Hex(std::string_view text) {
  Bytes bytes;
  std::istringstream in{std::string(text)};
  std::string pair;
  // Splits on whitespace and reads each piece in base 16; an empty text gives no bytes, and a
  // piece that is not hex makes stoul throw.
  while (in >> pair)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(pair, nullptr, 16)));
  return bytes;
}

std::string ToHex(const Bytes& bytes) {
  std::string text;
  char pair[3];
  for (auto byte : bytes) {
    // Two uppercase digits per byte with no separator, so {0x11, 0x05} gives "1105"; the array
    // holds the two digits and the terminating zero.
    std::snprintf(pair, sizeof pair, "%02X", byte);
    text += pair;
  }
  return text;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A sequence with an 8-bit length, or a 16-bit one when the body needs it.
Bytes Sequence(const Bytes& body) {
  // A 300-byte body gets 36 01 2C, its length in big-endian order, while a 12-byte body gets 35
  // 0C.
  const Bytes header = body.size() < 256 ? Bytes{0x35, static_cast<std::uint8_t>(body.size())}
                                         : Bytes{0x36, static_cast<std::uint8_t>(body.size() >> 8),
                                                 static_cast<std::uint8_t>(body.size())};
  return Cat({header, body});
}

// An attribute list: the handle attribute, then each "09 II II value" given in hex.
Bytes Record(std::string_view handleHex, std::initializer_list<std::string_view> attributes) {
  // 09 00 00 gives the 16-bit attribute id 0x0000 and 0A a four-byte unsigned value, so handleHex
  // must be four bytes; "00 00 00 01" gives handle 1.
  Bytes body = Cat({Hex("09 00 00 0A"), Hex(handleHex)});
  for (auto attribute : attributes)
    body = Cat({body, Hex(attribute)});
  return Sequence(body);
}

// The parse as tokens: "@handle" per record, "#id" per attribute, "type:data" per leaf.
std::vector<std::string> Tokens(const TqmbSDPParser& parser) {
  std::vector<std::string> tokens;
  char text[16];
  const auto& records = parser.Records();
  for (int r = 0; r < records.Count(); ++r) {
    const TqmbSDPServiceRecord* record = records.Items(r);
    // The handle is printed as eight hex digits and the id as four; 16 chars are enough for "@"
    // plus eight digits and the zero.
    std::snprintf(text, sizeof text, "@%08X", record->Handle);
    tokens.emplace_back(text);
    for (int a = 0; a < record->Attributes.Count(); ++a) {
      const TqmbSDPAttribute* attribute = record->Attributes.Items(a);
      std::snprintf(text, sizeof text, "#%04X", attribute->Id);
      tokens.emplace_back(text);
      for (int e = 0; e < attribute->Elements.Count(); ++e) {
        const TqmbSDPElement* element = attribute->Elements.Items(e);
        // Every leaf's Size must match the number of bytes it holds.
        EXPECT_EQ(element->Size, element->Data.size());
        // The number before the colon is the element type, the descriptor byte's top five bits:
        // 0x19 >> 3 = 3 for a 16-bit UUID, 0x25 >> 3 = 4 for text, 0x08 >> 3 = 1 for a one-byte
        // unsigned value.
        tokens.push_back(std::to_string(element->ElementType) + ":" + ToHex(element->Data));
      }
    }
  }
  return tokens;
}

std::string Dump(const Bytes& bytes) {
  std::string text;
  for (const auto& token : Tokens(TqmbSDPParser(bytes.data(), bytes.size()))) {
    // Joins the tokens with single spaces, so an empty parse gives "".
    text += (text.empty() ? "" : " ") + token;
  }
  return text;
}

// Failure messages name a table case by its name.
template <typename Case>
requires requires(const Case& c) {
  c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

struct ParseCase {
  const char* name;
  const char* bytes;
  const char* parsed;
};

class SDPParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SDPParseTest, FlattensAttributeValuesIntoLeaves) {
  EXPECT_EQ(Dump(Hex(GetParam().bytes)), GetParam().parsed);
}

// In HandleAndClassList the outer 35 12 wraps the record and yields no token of its own, attribute
// 0x0000 becomes the @handle rather than a #0000, and nested sequences dissolve into their leaves
// in order. Sequences with a 32-bit length (37) and alternatives (3D) are not opened but kept as
// one leaf of raw content. The cut-off rows show that a handle missing bytes makes no record, a
// missing id ends the parse, a missing value or length leaves the attribute empty, and a length
// running past the end stops the parse there.
INSTANTIATE_TEST_SUITE_P(
    Parser, SDPParseTest,
    ::testing::Values(
        ParseCase{"HandleAndClassList",
                  "35 12 09 00 00 0A 00 01 00 05 09 00 01 35 03 19 11 05 09 00 04 35 03 19 01 00",
                  "@00010005 #0001 3:1105 #0004 3:0100"},
        ParseCase{"ProtocolListFlattensToFourLeaves",
                  "09 00 00 0A 00 00 00 01 "
                  "09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 0C 35 03 19 00 08",
                  "@00000001 #0004 3:0100 3:0003 1:0C 3:0008"},
        ParseCase{"L2capParameterIsALeafToo",
                  "09 00 00 0A 00 00 00 01 "
                  "09 00 04 35 14 35 06 19 01 00 09 00 03 35 05 19 00 03 08 0C 35 03 19 00 08",
                  "@00000001 #0004 3:0100 1:0003 3:0003 1:0C 3:0008"},
        ParseCase{"Sequence16ValueSizedFromTwoLengthBytes",
                  "09 00 00 0A 00 00 00 01 "
                  "09 00 01 36 00 08 35 06 19 11 05 19 11 06 09 01 00 25 01 41",
                  "@00000001 #0001 3:1105 3:1106 #0100 4:41"},
        ParseCase{"Text16ValueSizedFromTwoLengthBytes",
                  "09 00 00 0A 00 00 00 01 09 01 00 26 00 03 41 42 43 09 01 01 25 01 44",
                  "@00000001 #0100 4:414243 #0101 4:44"},
        ParseCase{"Sequence32IsOneLeafOfItsRawContent",
                  "09 00 00 0A 00 00 00 01 09 00 01 35 08 37 00 00 00 03 19 11 05",
                  "@00000001 #0001 6:191105"},
        ParseCase{"AlternativeIsOneLeafOfItsRawContent",
                  "09 00 00 0A 00 00 00 01 09 00 01 3D 06 19 11 05 19 11 06",
                  "@00000001 #0001 7:191105191106"},
        ParseCase{"NilLeafHasNoData", "09 00 00 0A 00 00 00 01 09 02 00 35 03 00 08 07",
                  "@00000001 #0200 0: 1:07"},
        ParseCase{
            "FixedSizesUpTo16Bytes",
            "09 00 00 0A 00 00 00 01 09 02 00 35 1F 08 01 09 00 02 0B 00 00 00 00 00 00 00 03 "
            "0C 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 04",
            "@00000001 #0200 1:01 1:0002 1:0000000000000003 "
            "1:00000000000000000000000000000004"},
        ParseCase{"TextKeepsItsTerminatingZero",
                  "09 00 00 0A 00 00 00 01 09 01 00 25 04 41 42 43 00",
                  "@00000001 #0100 4:41424300"},
        ParseCase{"AttributeBeforeAnyRecordIsDropped",
                  "09 00 01 35 03 19 11 05 09 00 00 0A 00 00 00 07 09 00 01 35 03 19 11 06",
                  "@00000007 #0001 3:1106"},
        ParseCase{"EveryHandleStartsARecord",
                  "35 1C 35 0C 09 00 00 0A 00 00 00 01 09 00 01 19 11 05 "
                  "35 0C 09 00 00 0A 00 00 00 02 09 00 01 19 11 06",
                  "@00000001 #0001 3:1105 @00000002 #0001 3:1106"},
        ParseCase{"HandleCutOffKeepsNoRecord", "09 00 00 0A 00 00 00 01 09 00 00 0A 00 00",
                  "@00000001"},
        ParseCase{"IdCutOffEndsTheParse", "09 00 00 0A 00 00 00 01 09 00", "@00000001"},
        ParseCase{"ValueHeaderMissingKeepsAnEmptyAttribute", "09 00 00 0A 00 00 00 01 09 01 00",
                  "@00000001 #0100"},
        ParseCase{"LengthCutOffKeepsAnEmptyAttribute", "09 00 00 0A 00 00 00 01 09 01 00 26 00",
                  "@00000001 #0100"},
        ParseCase{"LeafCutOffKeepsTheLeavesBeforeIt",
                  "09 00 00 0A 00 00 00 01 09 00 01 35 06 19 11 05 19 11",
                  "@00000001 #0001 3:1105"},
        ParseCase{"HugeLengthEndsTheParse", "09 00 00 0A 00 00 00 01 09 01 00 27 FF FF FF FF 41 42",
                  "@00000001 #0100"},
        ParseCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Two records as a phone answers a search for every service.
Bytes TwoRealRecords() {
  // The first record is an object push service on channel 12 with a UTF-8 language list and a name
  // ending in a zero; the second lists two class UUIDs and has a name with a 16-bit length and no
  // language list.
  return Sequence(Cat(
      {Record("00 01 00 05", {"09 00 01 35 03 19 11 05",
                              "09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 0C 35 03 19 00 08",
                              "09 00 06 35 09 09 65 6E 09 00 6A 09 01 00",
                              "09 00 09 35 08 35 06 19 11 05 09 01 00",
                              "09 01 00 25 11 4F 42 45 58 20 4F 62 6A 65 63 74 20 50 75 73 68 00",
                              "09 03 03 36 00 02 08 FF"}),
       Record("00 01 00 06", {"09 00 01 35 06 19 11 01 19 11 06",
                              "09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 0A 35 03 19 00 08",
                              "09 01 00 26 00 0D 46 69 6C 65 20 54 72 61 6E 73 66 65 72"})}));
}

// A cut buffer must parse as the same tokens up to the cut: nothing read is lost, nothing made up.
TEST(SDPParserTruncation, EveryPrefixParsesToAPrefixOfTheWhole) {
  const Bytes whole = TwoRealRecords();
  const std::vector<std::string> all = Tokens(TqmbSDPParser(whole.data(), whole.size()));
  // 30 tokens: 19 for the first record (handle, six ids, twelve leaves) and 11 for the second
  // (handle, three ids, seven leaves).
  ASSERT_EQ(all.size(), 30u);

  std::size_t previousCount = 0;
  // Tries every length from 0 to the whole buffer, inclusive, so each possible cut is checked
  // once.
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    // An exactly sized copy, so a read past the end is a heap overflow the sanitizer reports.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    const std::vector<std::string> tokens = Tokens(TqmbSDPParser(cut.data(), cut.size()));
    ASSERT_LE(tokens.size(), all.size());
    EXPECT_TRUE(std::equal(tokens.begin(), tokens.end(), all.begin()));
    // The token count must not shrink as the cut moves later, so a longer prefix never loses what
    // a shorter one parsed.
    EXPECT_GE(tokens.size(), previousCount);
    previousCount = tokens.size();
  }
}

TEST(SDPParserTruncation, FirstRecordIsCompleteWhenTheCutFallsRightAfterIt) {
  const Bytes whole = TwoRealRecords();
  // Relies on the outer list (159 bytes) and the first record both using the one-byte length form,
  // so the record starts at offset 2 and whole[3] is its body length.
  const std::size_t firstRecordEnd = 2 + 2 + whole[3];  // outer header, then the first record
  const TqmbSDPParser parser(whole.data(), firstRecordEnd);
  ASSERT_EQ(parser.Records().Count(), 1);
  // Six attributes, because the handle becomes the record's Handle rather than one of its
  // attributes.
  EXPECT_EQ(parser.Records().Items(0)->Attributes.Count(), 6);
}

TEST(SDPElement, ReadersAreBigEndianAndReadOnlyTheBytesThatExist) {
  struct Case {
    const char* data;
    std::uint8_t byte;
    std::uint16_t word;
    std::uint32_t cardinal;
  };
  // AsByte, AsWord and AsCardinal read up to one, two and four leading bytes, big-endian, and only
  // as many as exist: "12 34 56" gives 0x123456 as a cardinal, bytes past the fourth are ignored,
  // and no data gives 0.
  for (const Case& c :
       {Case{"", 0, 0, 0}, Case{"12", 0x12, 0x12, 0x12}, Case{"12 34", 0x12, 0x1234, 0x1234},
        Case{"12 34 56", 0x12, 0x1234, 0x123456},
        Case{"12 34 56 78 9A", 0x12, 0x1234, 0x12345678}}) {
    SCOPED_TRACE(c.data);
    TqmbSDPElement element;
    element.Data = Hex(c.data);
    EXPECT_EQ(element.AsByte(), c.byte);
    EXPECT_EQ(element.AsWord(), c.word);
    EXPECT_EQ(element.AsCardinal(), c.cardinal);
  }
}

TEST(SDPServiceRecord, FindAttributeReturnsTheFirstWithTheIdOrNull) {
  // Two attributes share the id 0x0100; the parser keeps both, and FindAttribute returns the
  // first.
  const Bytes bytes = Record("00 00 00 01", {"09 01 00 25 01 41", "09 01 00 25 01 42"});
  const TqmbSDPParser parser(bytes.data(), bytes.size());
  const TqmbSDPServiceRecord* record = parser.Records().Items(0);
  ASSERT_NE(record->FindAttribute(0x0100), nullptr);
  EXPECT_EQ(record->FindAttribute(0x0100), record->Attributes.Items(0));
  EXPECT_EQ(record->FindAttribute(0x0101), nullptr);
}

TEST(SDPLists, ItemsOutsideTheListRaiseWithTheIndex) {
  const Bytes bytes = Record("00 00 00 01", {"09 01 00 25 01 41"});
  const TqmbSDPParser parser(bytes.data(), bytes.size());
  const auto& elements = parser.Records().Items(0)->Attributes.Items(0)->Elements;
  // On a one-element list both -1 and 1 lie outside, and the message carries the index exactly as
  // given.
  for (int index : {-1, 1}) {
    try {
      elements.Items(index);
      ADD_FAILURE() << "index " << index << " did not raise";
    } catch (const qmbEIndexOutOfBounds& e) {
      EXPECT_EQ(std::string(e.what()), "Index out of bounds (" + std::to_string(index) + ").");
    }
  }
  EXPECT_THROW(parser.Records().Items(1), qmbEIndexOutOfBounds);
}

// Parses one record and extracts its service.
bool ServiceOf(const Bytes& bytes, TqmbBluetoothService& service) {
  // Fails the calling test unless the buffer holds exactly one record, and only then asks for the
  // service.
  const TqmbSDPParser parser(bytes.data(), bytes.size());
  EXPECT_EQ(parser.Records().Count(), 1);
  return parser.Records().Count() == 1 && qmbServiceFromRecord(*parser.Records().Items(0), service);
}

TEST(SDPServiceFromRecord, TakesEveryFieldFromARealRecord) {
  const Bytes whole = TwoRealRecords();
  const TqmbSDPParser parser(whole.data(), whole.size());
  ASSERT_EQ(parser.Records().Count(), 2);

  TqmbBluetoothService push;
  // From the first record: class 0x1105, channel 12 from the 08 0C leaf, and the name with its
  // trailing zero dropped; the record has no 0x0101 attribute, so the description stays empty.
  ASSERT_TRUE(qmbServiceFromRecord(*parser.Records().Items(0), push));
  EXPECT_EQ(push.Uuid, QMB_OBEX_OBJECT_PUSH_UUID);
  EXPECT_EQ(push.Channel, 12);
  EXPECT_EQ(push.Name, "OBEX Object Push");
  EXPECT_EQ(push.Description, "");
  EXPECT_EQ(push.Handle, 0x00010005u);

  TqmbBluetoothService transfer;
  // The second record's class list starts with 0x1101, which is passed over for 0x1106; its
  // channel comes from 0x0A and its name from a text with two length bytes.
  ASSERT_TRUE(qmbServiceFromRecord(*parser.Records().Items(1), transfer));
  EXPECT_EQ(transfer.Uuid, qmbShortUuid(0x1106));
  EXPECT_EQ(transfer.Channel, 10);
  EXPECT_EQ(transfer.Name, "File Transfer");
  EXPECT_EQ(transfer.Handle, 0x00010006u);
}

struct ClassCase {
  const char* name;
  std::vector<const char*> attributes;
  bool yields;
  TqmbGuid uuid;
};

class SDPClassTest : public ::testing::TestWithParam<ClassCase> {};

TEST_P(SDPClassTest, PicksTheClassUuid) {
  const ClassCase& c = GetParam();
  // Handle 9, so a successful extraction shows in service.Handle.
  Bytes body = Hex("09 00 00 0A 00 00 00 09");
  for (const char* attribute : c.attributes)
    body = Cat({body, Hex(attribute)});
  TqmbBluetoothService service;
  service.Name = "untouched";
  ASSERT_EQ(ServiceOf(Sequence(body), service), c.yields);
  if (c.yields) {
    EXPECT_EQ(service.Uuid, c.uuid);
    EXPECT_EQ(service.Handle, 9u);
  } else {
    EXPECT_EQ(service.Name, "untouched");
    EXPECT_EQ(service.Handle, 0u);
  }
}

// 0x1101 is passed over when another class follows it, whether given in 16, 32 or 128 bits, and
// chosen when it is all the list holds; a profile descriptor list (0x0009), in either length form,
// wins over the class list even when it is empty. A 32-bit UUID goes through qmbShortUuid, a
// 128-bit one is taken big-endian into the GUID's fields, and integer leaves of 1 or 8 bytes, like
// empty or absent class lists, yield no service.
INSTANTIATE_TEST_SUITE_P(
    Extraction, SDPClassTest,
    ::testing::Values(
        ClassCase{
            "SerialPortSkipped", {"09 00 01 35 06 19 11 01 19 11 05"}, true, qmbShortUuid(0x1105)},
        ClassCase{
            "OnlySerialPort", {"09 00 01 35 06 19 11 01 19 11 01"}, true, qmbShortUuid(0x1101)},
        ClassCase{"ProfileListWins",
                  {"09 00 01 35 03 19 11 05", "09 00 09 35 08 35 06 19 11 06 09 01 00"},
                  true,
                  qmbShortUuid(0x1106)},
        ClassCase{"ProfileListIn16BitSequence",
                  {"09 00 09 36 00 09 36 00 06 19 11 06 09 01 00"},
                  true,
                  qmbShortUuid(0x1106)},
        ClassCase{"EmptyProfileListYieldsNothing",
                  {"09 00 01 35 03 19 11 05", "09 00 09 35 00"},
                  false,
                  {}},
        ClassCase{"Uuid32", {"09 00 01 35 05 1A 00 01 11 05"}, true, qmbShortUuid(0x00011105)},
        ClassCase{"Uuid32CarryingSerialPortSkipped",
                  {"09 00 01 35 08 1A 00 02 11 01 19 11 05"},
                  true,
                  qmbShortUuid(0x1105)},
        ClassCase{
            "Uuid128",
            {"09 00 01 35 11 1C 12 34 56 78 9A BC DE F0 01 23 45 67 89 AB CD EF"},
            true,
            TqmbGuid{0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}}},
        ClassCase{"Uuid128CarryingSerialPortSkipped",
                  {"09 00 01 35 14 1C 00 00 11 01 00 00 10 00 80 00 00 80 5F 9B 34 FB 19 11 05"},
                  true,
                  qmbShortUuid(0x1105)},
        ClassCase{"OneByteClassYieldsNothing", {"09 00 01 35 02 08 05"}, false, {}},
        ClassCase{"EightByteClassYieldsNothing",
                  {"09 00 01 35 09 0B 00 00 00 00 00 00 11 05"},
                  false,
                  {}},
        ClassCase{"EmptyClassListYieldsNothing", {"09 00 01 35 00"}, false, {}},
        ClassCase{"NoClassListYieldsNothing", {"09 01 00 25 01 41"}, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The channel is the first byte of the third leaf of attribute 0x0004: leaves 0100, 0003, 0C give
// 12. In the second case the third leaf is 00 03, whose first byte 00 gives 0; two leaves, a nil
// leaf with no data or no list at all also give 0, while the service is still extracted.
TEST(SDPServiceFromRecord, ChannelIsTheFirstByteOfTheThirdProtocolLeaf) {
  struct Case {
    const char* protocols;
    std::uint8_t channel;
  };
  for (const Case& c : {
           Case{"09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 0C 35 03 19 00 08", 12},
           // An L2CAP parameter moves the RFCOMM UUID to the third leaf.
           Case{"09 00 04 35 14 35 06 19 01 00 09 00 03 35 05 19 00 03 08 0C 35 03 19 00 08", 0},
           Case{"09 00 04 35 0A 35 03 19 01 00 35 03 19 00 03", 0},
           Case{"09 00 04 35 0B 35 03 19 01 00 35 03 19 00 03 00", 0},
           Case{"", 0},
       }) {
    SCOPED_TRACE(c.protocols);
    TqmbBluetoothService service;
    ASSERT_TRUE(
        ServiceOf(Record("00 00 00 01", {"09 00 01 35 03 19 11 05", c.protocols}), service));
    EXPECT_EQ(service.Channel, c.channel);
  }
}

struct TextCase {
  const char* name;
  const char* languages;
  const char* nameValue;
  std::string decoded;
};

class SDPTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SDPTextTest, DecodesNameAndDescriptionByTheLanguageBaseList) {
  const TextCase& c = GetParam();
  // The same text element is stored as both the name (0x0100) and the description (0x0101), so
  // both must decode alike.
  const std::string nameAttribute = std::string("09 01 00 ") + c.nameValue;
  const std::string descriptionAttribute = std::string("09 01 01 ") + c.nameValue;
  TqmbBluetoothService service;
  ASSERT_TRUE(
      ServiceOf(Record("00 00 00 01", {"09 00 01 35 03 19 11 05", c.languages,
                                       nameAttribute.c_str(), descriptionAttribute.c_str()}),
                service));
  EXPECT_EQ(service.Name, c.decoded);
  EXPECT_EQ(service.Description, c.decoded);
}

// Each list is one triple of language 0x656E, encoding and base 0x0100; the two lists differ only
// in the encoding field, 00 6A against 00 04.
constexpr const char* kUtf8List = "09 00 06 35 09 09 65 6E 09 00 6A 09 01 00";
constexpr const char* kUtf16List = "09 00 06 35 09 09 65 6E 09 00 04 09 01 00";

// With the 006A list bytes are kept as they are, inner zeros included, and only trailing zeros are
// dropped; no list, or a list without an encoding field, is read the same way. With the 0004 list
// text is read as little-endian 16-bit units, so 4F 00 gives "O", and converted to UTF-8: D83D
// followed by DE00 joins into one four-byte sequence, any unpaired surrogate becomes EF BF BD, an
// odd last byte is ignored and a trailing zero unit is dropped.
INSTANTIATE_TEST_SUITE_P(
    Extraction, SDPTextTest,
    ::testing::Values(
        TextCase{"Utf8KeepsInnerZero", kUtf8List, "25 04 4F 00 4B 00", std::string("O\0K", 3)},
        TextCase{"Utf16SameBytes", kUtf16List, "25 04 4F 00 4B 00", "OK"},
        TextCase{"NoListMeansUtf8", "", "25 05 C3 A9 74 C3 A9", "\xC3\xA9t\xC3\xA9"},
        TextCase{"OneLeafListMeansUtf8", "09 00 06 35 03 09 65 6E", "25 02 41 00", "A"},
        TextCase{"Utf8BytesKeptAsTheyAre", kUtf8List, "25 03 41 FF 42",
                 "A\xFF"
                 "B"},
        TextCase{"Utf8TrailingZerosDropped", kUtf8List, "25 04 41 42 00 00", "AB"},
        TextCase{"Utf16BmpCharacters", kUtf16List, "25 04 E9 00 AC 20", "\xC3\xA9\xE2\x82\xAC"},
        TextCase{"Utf16SurrogatePair", kUtf16List, "25 04 3D D8 00 DE", "\xF0\x9F\x98\x80"},
        TextCase{"Utf16UnpairedHighSurrogate", kUtf16List, "25 04 3D D8 41 00",
                 "\xEF\xBF\xBD"
                 "A"},
        TextCase{"Utf16LoneLowSurrogate", kUtf16List, "25 04 00 DE 41 00",
                 "\xEF\xBF\xBD"
                 "A"},
        TextCase{"Utf16HighSurrogateAtEnd", kUtf16List, "25 04 41 00 3D D8", "A\xEF\xBF\xBD"},
        TextCase{"Utf16OddLastByteIgnored", kUtf16List, "25 03 41 00 42", "A"},
        TextCase{"Utf16TerminatorDropped", kUtf16List, "25 04 41 00 00 00", "A"},
        TextCase{"EmptyText", kUtf16List, "25 00", ""},
        TextCase{"Text16BitLength", kUtf8List, "26 00 03 41 42 43", "ABC"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SDPServiceFromRecord, LongNameIsSizedFromItsTwoLengthBytes) {
  // 26 01 2C gives a 300-byte text through its two length bytes; the description after it reads as
  // "D" only if the parser skips exactly those 300 bytes.
  const std::string name(300, 'n');
  const Bytes nameAttribute = Cat({Hex("09 01 00 26 01 2C"), Bytes(name.begin(), name.end())});
  const Bytes bytes = Sequence(Cat({Hex("09 00 00 0A 00 00 00 01 09 00 01 35 03 19 11 05"),
                                    nameAttribute, Hex("09 01 01 25 01 44")}));
  TqmbBluetoothService service;
  ASSERT_TRUE(ServiceOf(bytes, service));
  EXPECT_EQ(service.Name, name);
  EXPECT_EQ(service.Description, "D");
}

TEST(SDPServiceFromRecord, MissingOrEmptyTextsStayEmpty) {
  TqmbBluetoothService service;
  // The name attribute is an empty sequence, not text, and there is no 0x0101 attribute, yet the
  // old description is cleared: extraction sets both texts even when it finds none.
  service.Description = "old";
  ASSERT_TRUE(
      ServiceOf(Record("00 00 00 01", {"09 00 01 35 03 19 11 05", "09 01 00 35 00"}), service));
  EXPECT_EQ(service.Name, "");
  EXPECT_EQ(service.Description, "");
}

}  // namespace
}  // namespace olvenar::testing
