/*
 * Tests the vCard 2.1 writer and reader. TqmbvCard saves its fields to lines or a stream and loads
 * them back, EncodeProperty builds one quoted-printable property, TqmbPropertyParser takes a named
 * property out of a line list into Params and Values, and TqmbvCards splits lines or a file into
 * cards. FullCard and ExpectSameFields supply a filled card and a field-by-field comparison for
 * the round trips; the note is compared separately because reading joins its entries.
 */
#include "vcard/qmbvCard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "vcard/qmbvCardText.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// Sets fields in every group, with multi-byte text, a 120-byte street and three phones, so a round
// trip covers encoding, line breaking and each slot.
TqmbvCard FullCard() {
  TqmbvCard card;
  card.BusinessInfo.Company = {"Sales East", "Acme Ltd"};
  card.BusinessInfo.Role = "Buyer";
  card.BusinessInfo.Title = "Head of \xD0\xB7\xD0\xB0\xD0\xBA\xD1\x83\xD0\xBF\xD0\xBE\xD0\xBA";
  card.DeliveryInfo.Address = {0b100001, "Norway", "Floor 2", "Oslo", "PB 7", "0150", "", "Main 1"};
  card.DeliveryInfo.Address2.Street = std::string(120, 'x');
  card.ExplanatoryInfo.Note = {"Buy one,", "get one free: caf\xC3\xA9"};
  card.ExplanatoryInfo.Url = "http://a.example/";
  card.ExplanatoryInfo.Url2 = "http://b.example/";
  card.Identification.FormattedName = "Dr. Ann Lee";
  card.Identification.Name = {"", "Lee", "Ann", "Dr.", "PhD"};
  card.TelecomInfo.Email = {"ann@a.example", 6};
  card.TelecomInfo.Email2 = {"lee@b.example", 0};
  card.TelecomInfo.Phone = {0b1000010, "+47 1"};
  card.TelecomInfo.Phone2 = {1 << 4, "556"};
  card.TelecomInfo.Phone3 = {0, "555"};
  return card;
}

// Pointer pairs let one loop body compare both address slots and all three phone slots.
void ExpectSameFields(const TqmbvCard& a, const TqmbvCard& b) {
  EXPECT_EQ(a.BusinessInfo.Company.Name, b.BusinessInfo.Company.Name);
  EXPECT_EQ(a.BusinessInfo.Company.Department, b.BusinessInfo.Company.Department);
  EXPECT_EQ(a.BusinessInfo.Role, b.BusinessInfo.Role);
  EXPECT_EQ(a.BusinessInfo.Title, b.BusinessInfo.Title);
  for (auto [x, y] : {std::pair{&a.DeliveryInfo.Address, &b.DeliveryInfo.Address},
                      std::pair{&a.DeliveryInfo.Address2, &b.DeliveryInfo.Address2}}) {
    EXPECT_EQ(x->AddressTypes, y->AddressTypes);
    EXPECT_EQ(x->PostOfficeBox, y->PostOfficeBox);
    EXPECT_EQ(x->ExtendedAddress, y->ExtendedAddress);
    EXPECT_EQ(x->Street, y->Street);
    EXPECT_EQ(x->Locality, y->Locality);
    EXPECT_EQ(x->Region, y->Region);
    EXPECT_EQ(x->PostalCode, y->PostalCode);
    EXPECT_EQ(x->Country, y->Country);
  }
  EXPECT_EQ(a.ExplanatoryInfo.Url, b.ExplanatoryInfo.Url);
  EXPECT_EQ(a.ExplanatoryInfo.Url2, b.ExplanatoryInfo.Url2);
  EXPECT_EQ(a.Identification.FormattedName, b.Identification.FormattedName);
  const TqmbNameRec& n = a.Identification.Name;
  const TqmbNameRec& m = b.Identification.Name;
  EXPECT_EQ(n.FamilyName, m.FamilyName);
  EXPECT_EQ(n.GivenName, m.GivenName);
  EXPECT_EQ(n.AdditionalNames, m.AdditionalNames);
  EXPECT_EQ(n.Prefix, m.Prefix);
  EXPECT_EQ(n.Suffix, m.Suffix);
  EXPECT_EQ(a.TelecomInfo.Email.Address, b.TelecomInfo.Email.Address);
  EXPECT_EQ(a.TelecomInfo.Email.Kind, b.TelecomInfo.Email.Kind);
  EXPECT_EQ(a.TelecomInfo.Email2.Address, b.TelecomInfo.Email2.Address);
  EXPECT_EQ(a.TelecomInfo.Email2.Kind, b.TelecomInfo.Email2.Kind);
  for (auto [x, y] : {std::pair{&a.TelecomInfo.Phone, &b.TelecomInfo.Phone},
                      std::pair{&a.TelecomInfo.Phone2, &b.TelecomInfo.Phone2},
                      std::pair{&a.TelecomInfo.Phone3, &b.TelecomInfo.Phone3}}) {
    EXPECT_EQ(x->Number, y->Number);
    EXPECT_EQ(x->Kinds, y->Kinds);
  }
}

// The lines as one text, a line each, for a readable comparison.
std::string Joined(const TqmbvCardLines& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// Fields are assigned out of order; the expected text shows the writer's fixed order ORG, ADR,
// URL, N, EMAIL, TEL, with Email ahead of Email2, and that properties left empty are not written.
TEST(vCardWriteTest, WritesEveryPropertyInOrderWithPlainEmailTelAndUrl) {
  TqmbvCard card;
  card.BusinessInfo.Company.Name = "abc";
  card.ExplanatoryInfo.Url = "http://x/";
  card.TelecomInfo.Email2 = {"a@b", 0};
  card.TelecomInfo.Email = {"c@d", 6};
  card.TelecomInfo.Phone2 = {0b1000010, "12"};
  card.Identification.Name.Suffix = "S";
  card.DeliveryInfo.Address2 = {0b010001, "", "", "", "", "", "", "R"};
  // SaveToStrings appends after whatever the list already holds.
  TqmbvCardLines lines = {"kept"};
  card.SaveToStrings(lines);
  // Text fields are written quoted-printable with every byte escaped, while EMAIL, TEL and URL
  // stay plain; Email kind 6 writes INTERNET, kind 0 an empty parameter, phone kinds 0b1000010
  // write WORK;CELL and address types 0b010001 write DOM;HOME.
  EXPECT_EQ(Joined(lines),
            "kept\n"
            "BEGIN:VCARD\n"
            "VERSION:2.1\n"
            "ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=61=62=63;\n"
            "ADR;DOM;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;=52;;;;\n"
            "URL:http://x/\n"
            "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;;;=53\n"
            "EMAIL;INTERNET:c@d\n"
            "EMAIL;:a@b\n"
            "TEL;WORK;CELL:12\n"
            "END:VCARD\n");
}

TEST(vCardWriteTest, EmptyCardIsOnlyItsFrame) {
  std::ostringstream stream;
  // The stream ends each line with CRLF, whereas SaveToStrings lines carry no line end.
  TqmbvCard().SaveToStream(stream);
  EXPECT_EQ(stream.str(), "BEGIN:VCARD\r\nVERSION:2.1\r\nEND:VCARD\r\n");
}

struct EncodeCase {
  std::vector<std::string> values;
  std::string expected;
};

class EncodePropertyTest : public ::testing::TestWithParam<EncodeCase> {};

// Every byte of a value, letters and digits included, becomes =XX; a ';' inside a value stays raw
// and so splits it, just like the separator between values.
TEST_P(EncodePropertyTest, EscapesEveryByteButTheSeparator) {
  EXPECT_EQ(EncodeProperty("X", GetParam().values), GetParam().expected);
}

// The header is 42 characters, so eleven escapes reach 75 and the soft-break '=' makes 76; a
// twelfth escape, or a separator with no room left for the '=', moves to the next line.
INSTANTIATE_TEST_SUITE_P(
    Values, EncodePropertyTest,
    ::testing::Values(
        EncodeCase{{"abc", ""}, "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=61=62=63;"},
        EncodeCase{{}, "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"},
        EncodeCase{{"", "", ""}, "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;"},
        EncodeCase{{"a;b=\r\n"}, "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=61;=62=3D=0D=0A"},
        EncodeCase{{"\xC3\xA9 9"}, "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=C3=A9=20=39"},
        // The header leaves room for eleven escapes; the twelfth byte, ";" too, starts a new line.
        EncodeCase{
            {std::string(12, 'a')},
            "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=61=61=61=61=61=61=61=61=61=61=61=\r\n"
            "=61"},
        EncodeCase{
            {std::string(11, 'a'), "b"},
            "X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=61=61=61=61=61=61=61=61=61=61=61=\r\n"
            ";=62"}));

// Values of many lengths, with separators and multi-byte characters, hit every
// break position.
class LineLimitTest : public ::testing::TestWithParam<int> {};

// Each value is 'q' except a two-byte character where i % 5 is 0 and ';' where i % 7 is 3, the ';'
// taking precedence; for length 12 the two-byte characters sit at 0 and 5 and the ';' at 3 and 10.
TEST_P(LineLimitTest, NoLineExceeds76AndTheReaderJoinsThePieces) {
  const int length = GetParam();
  std::string value;
  for (int i = 0; i < length; ++i)
    value += i % 7 == 3 ? ";" : i % 5 == 0 ? "\xD0\x96" : "q";
  TqmbvCard card;
  card.BusinessInfo.Title = value;
  TqmbvCardLines lines;
  card.SaveToStrings(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 76u) << lines[i];
    if (i >= 2 && i + 2 < lines.size()) {
      EXPECT_EQ(lines[i].back(), '=') << lines[i];
    }
  }
  TqmbvCard read;
  read.LoadFromStrings(lines);
  // The reader splits at ";", so the title is the text before the first one.
  EXPECT_EQ(read.BusinessInfo.Title, value.substr(0, value.find(';')));

  // Parse returns every ';'-separated piece and removes the title lines from the list, which is
  // why only the frame is left at the end.
  TqmbPropertyParser parser(lines);
  parser.Parse("TITLE");
  std::string joined;
  for (std::size_t i = 0; i < parser.Values.size(); ++i)
    joined += (i ? ";" : "") + parser.Values[i];
  // A trailing ';' would leave an empty last piece, and the parser drops that piece.
  EXPECT_EQ(joined, value.back() == ';' ? value.substr(0, value.size() - 1) : value);
  EXPECT_EQ(Joined(lines), "BEGIN:VCARD\nVERSION:2.1\nEND:VCARD\n");
}

INSTANTIATE_TEST_SUITE_P(Lengths, LineLimitTest,
                         ::testing::Values(1, 9, 10, 11, 12, 25, 26, 27, 60, 200));

// Every compared field survives writing then reading; the two note entries come back as one value,
// with CRLF after each entry.
TEST(vCardRoundTripTest, FieldsComeBackAndTheNoteAsOneLine) {
  const TqmbvCard written = FullCard();
  TqmbvCardLines lines;
  written.SaveToStrings(lines);
  const TqmbvCardLines copy = lines;
  TqmbvCard read;
  read.LoadFromStrings(lines);
  // LoadFromStrings reads the list without removing any of its lines.
  EXPECT_EQ(lines, copy);
  ExpectSameFields(read, written);
  EXPECT_EQ(read.ExplanatoryInfo.Note,
            std::vector<std::string>{"Buy one,\r\nget one free: caf\xC3\xA9\r\n"});
}

TEST(vCardRoundTripTest, StreamCarriesTheSameCard) {
  std::stringstream stream;
  FullCard().SaveToStream(stream);
  EXPECT_EQ(stream.str().substr(0, 13), "BEGIN:VCARD\r\n");
  TqmbvCard read;
  read.LoadFromStream(stream);
  ExpectSameFields(read, FullCard());
}

struct ParseCase {
  const char* label;
  TqmbvCardLines lines;
  const char* name;
  std::vector<std::string> params;
  std::vector<std::string> values;
  TqmbvCardLines rest;
};

class PropertyParserTest : public ::testing::TestWithParam<ParseCase> {};

// Params and Values start stale to show that Parse replaces them; the first param is the property
// name itself, and only the matched property's lines leave the list.
TEST_P(PropertyParserTest, FillsParamsAndValuesAndTakesTheLinesOut) {
  const ParseCase& c = GetParam();
  TqmbvCardLines lines = c.lines;
  TqmbPropertyParser parser(lines);
  parser.Params = {"stale"};
  parser.Values = {"stale"};
  parser.Parse(c.name);
  EXPECT_EQ(parser.Params, c.params);
  EXPECT_EQ(parser.Values, c.values);
  EXPECT_EQ(lines, c.rest);
}

// A name matches the text before the first ';' or ':' in any case, so n;A matches N while NOTE
// does not, and a line holding only the name does not match. Following lines that start with
// blanks are trimmed and joined with one space; in a quoted-printable value a trailing '=' joins
// the next line without a space; an empty line ends either kind of join. The value splits at every
// ';', including an escaped =3B, and backslashes escape nothing. Upper-case UTF-8 and ISO-8859-5
// decode as named, while their lower-case spellings read as 8-bit text.
INSTANTIATE_TEST_SUITE_P(
    Cases, PropertyParserTest,
    ::testing::Values(
        ParseCase{"N does not match NOTE",
                  {"NOTE:n", "X:x", "n;A:a;b"},
                  "N",
                  {"n", "A"},
                  {"a", "b"},
                  {"NOTE:n", "X:x"}},
        ParseCase{"name alone is no match", {"N", "N:a"}, "N", {"N"}, {"a"}, {"N"}},
        ParseCase{"missing property", {"NOTE:n"}, "N", {}, {}, {"NOTE:n"}},
        ParseCase{"folded plain line joins with one space",
                  {"FN:Ann", "  Lee \t", " Jr", "TEL:1"},
                  "FN",
                  {"FN"},
                  {"Ann Lee Jr"},
                  {"TEL:1"}},
        ParseCase{"only the folded property's lines go, in order",
                  {"X:1", "NOTE:a", " b", " c", "Y:2", " y"},
                  "NOTE",
                  {"NOTE"},
                  {"a b c"},
                  {"X:1", "Y:2", " y"}},
        ParseCase{"soft line breaks join their lines without a space",
                  {"X:1", "NOTE;ENCODING=QUOTED-PRINTABLE:=41=", "=42=", "=43", "Y:2"},
                  "NOTE",
                  {"NOTE", "ENCODING=QUOTED-PRINTABLE"},
                  {"ABC"},
                  {"X:1", "Y:2"}},
        ParseCase{"fold stops at an empty line",
                  {"FN:Ann", "", " Lee"},
                  "FN",
                  {"FN"},
                  {"Ann"},
                  {"", " Lee"}},
        ParseCase{"empty pieces between separators stay, an empty last one goes",
                  {"ADR;;HOME;:;;Main;;"},
                  "ADR",
                  {"ADR", "", "HOME"},
                  {"", "", "Main", ""},
                  {}},
        ParseCase{"no colon: all value", {"N;a;;b"}, "N", {}, {"N", "a", "", "b"}, {}},
        ParseCase{"no backslash escapes", {"N:a\\;b"}, "N", {"N"}, {"a\\", "b"}, {}},
        ParseCase{"soft breaks join, indented pieces with a space",
                  {"X;ENCODING=QUOTED-PRINTABLE:=41=", "=42=", "  =43 ", "Y:y"},
                  "X",
                  {"X", "ENCODING=QUOTED-PRINTABLE"},
                  {"AB C"},
                  {"Y:y"}},
        ParseCase{"soft break before an empty line",
                  {"X;ENCODING=QUOTED-PRINTABLE:=41=", "", "=42"},
                  "X",
                  {"X", "ENCODING=QUOTED-PRINTABLE"},
                  {"A"},
                  {"", "=42"}},
        ParseCase{"encoding parameter and hex digits in any case, an escaped ; separates",
                  {"X;encoding=Quoted-Printable:=c3=A9;=3Bx"},
                  "X",
                  {"X", "encoding=Quoted-Printable"},
                  {"\xC3\xA9", "", "x"},
                  {}},
        ParseCase{"a last lone = is dropped",
                  {"X;ENCODING=QUOTED-PRINTABLE:a= "},
                  "X",
                  {"X", "ENCODING=QUOTED-PRINTABLE"},
                  {"a"},
                  {}},
        ParseCase{"plain line is not decoded", {"X:=41"}, "X", {"X"}, {"=41"}, {}},
        ParseCase{"upper-case UTF-8 decodes, a bad byte becomes U+FFFD",
                  {"X;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=D0=96=E9"},
                  "X",
                  {"X", "CHARSET=UTF-8", "ENCODING=QUOTED-PRINTABLE"},
                  {"\xD0\x96\xEF\xBF\xBD"},
                  {}},
        ParseCase{"lower-case utf-8 reads as 8-bit text",
                  {"X;CHARSET=utf-8;ENCODING=QUOTED-PRINTABLE:=E9=80"},
                  "X",
                  {"X", "CHARSET=utf-8", "ENCODING=QUOTED-PRINTABLE"},
                  {"\xC3\xA9\xE2\x82\xAC"},
                  {}},
        ParseCase{"ISO-8859-5 decodes Cyrillic",
                  {"X;CHARSET=ISO-8859-5;ENCODING=QUOTED-PRINTABLE:=C3=A9"},
                  "X",
                  {"X", "CHARSET=ISO-8859-5", "ENCODING=QUOTED-PRINTABLE"},
                  {"\xD0\xA3\xD0\x89"},
                  {}},
        ParseCase{"lower-case iso-8859-5 reads as 8-bit text, valid UTF-8 kept",
                  {"X;CHARSET=iso-8859-5;ENCODING=QUOTED-PRINTABLE:=C3=A9"},
                  "X",
                  {"X", "CHARSET=iso-8859-5", "ENCODING=QUOTED-PRINTABLE"},
                  {"\xC3\xA9"},
                  {}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
      // gtest names may hold only letters, digits and underscores, so the labels, which contain
      // spaces, are not used and the index names each case.
      return "Case" + std::to_string(info.index);
    });

struct MalformedCase {
  TqmbvCardLines lines;
  const char* message;
};

class MalformedQuotedPrintableTest : public ::testing::TestWithParam<MalformedCase> {};

// The parser throws qmbEvCardFormat with a message that quotes the bad escape or names the
// property; loading a card from the same lines also fails, and the failure is caught as
// qmbException.
TEST_P(MalformedQuotedPrintableTest, RaisesAReadableError) {
  TqmbvCardLines lines = GetParam().lines;
  TqmbPropertyParser parser(lines);
  try {
    parser.Parse("NOTE");
    FAIL() << "no error";
  } catch (const qmbEvCardFormat& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
  TqmbvCard card;
  EXPECT_THROW(card.LoadFromStrings(GetParam().lines), qmbException);
}

// A non-hex digit, an escape cut short, a non-ASCII byte after '=' and a soft break on the last
// line each fail; the quoted escape repeats the raw bytes that follow '='.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedQuotedPrintableTest,
    ::testing::Values(MalformedCase{{"NOTE;ENCODING=QUOTED-PRINTABLE:=4G"},
                                    "'=4G' is not a valid quoted-printable escape."},
                      MalformedCase{{"NOTE;ENCODING=QUOTED-PRINTABLE:ab=4"},
                                    "'=4' is not a valid quoted-printable escape."},
                      MalformedCase{{"NOTE;ENCODING=QUOTED-PRINTABLE:=\xC3\xA9"},
                                    "'=\xC3\xA9' is not a valid quoted-printable escape."},
                      MalformedCase{{"NOTE;ENCODING=QUOTED-PRINTABLE:=41="},
                                    "The quoted-printable value of NOTE ends with a soft "
                                    "line break and no line follows."},
                      MalformedCase{{"NOTE;ENCODING=QUOTED-PRINTABLE:=41=", "=42="},
                                    "The quoted-printable value of NOTE ends with a soft "
                                    "line break and no line follows."}));

// Parameters are read in any case, and FOO adds no address type: postal;Work gives 0b100100,
// INTERNET;aol gives kind 6, the repeated name in EMAIL;EMAIL gives kind 0, cell;PREF;TEL gives
// 0b1000001 and VIDEO gives 1 << 12. Each EMAIL and TEL line fills the next slot in order.
TEST(vCardReadTest, TypesAndKindsComeFromTheParams) {
  TqmbvCard card;
  card.LoadFromStrings({"ADR;postal;Work;FOO:;;S", "EMAIL;INTERNET;aol:a@b", "EMAIL;EMAIL:c@d",
                        "EMAIL:e@f", "TEL;cell;PREF;TEL:1", "TEL:2", "TEL;VIDEO:3", "TEL;FAX:4"});
  EXPECT_EQ(card.DeliveryInfo.Address.AddressTypes, 0b100100);
  EXPECT_EQ(card.DeliveryInfo.Address.Street, "S");
  EXPECT_EQ(card.TelecomInfo.Email.Kind, 6);
  EXPECT_EQ(card.TelecomInfo.Email2.Kind, 0);
  EXPECT_EQ(card.TelecomInfo.Email2.Address, "c@d");
  EXPECT_EQ(card.TelecomInfo.Phone.Kinds, 0b1000001);
  EXPECT_EQ(card.TelecomInfo.Phone2.Number, "2");
  EXPECT_EQ(card.TelecomInfo.Phone2.Kinds, 0);
  EXPECT_EQ(card.TelecomInfo.Phone3.Kinds, 1 << 12);
}

// Three URL lines fill only Url and Url2, and the parameter on the second line has no effect;
// every field FullCard set beforehand is cleared, the note included.
TEST(vCardReadTest, ThreeUrlsKeepTheFirstTwoAndLoadingClearsFirst) {
  TqmbvCard card = FullCard();
  card.LoadFromStrings({"BEGIN:VCARD", "URL:one", "URL;X:two", "URL:three", "END:VCARD"});
  EXPECT_EQ(card.ExplanatoryInfo.Url, "one");
  EXPECT_EQ(card.ExplanatoryInfo.Url2, "two");
  ExpectSameFields(card, [] {
    TqmbvCard expected;
    expected.ExplanatoryInfo = {{}, "one", "two"};
    return expected;
  }());
  EXPECT_TRUE(card.ExplanatoryInfo.Note.empty());
}

// Lines outside a BEGIN/END pair are skipped and BEGIN and END match in any case. A second BEGIN
// inside a card is an ordinary line, so the first END closes the card and the END after it falls
// outside any card. The card keeps its first FN, and a card with no END is dropped.
TEST(vCardsTest, CardsBetweenJunkAndANestedBeginIsAnOrdinaryLine) {
  TqmbvCards cards;
  cards.LoadFromStrings({"junk", "FN:outside", "begin:vcard", "FN:one", "BEGIN:VCARD", "FN:inner",
                         "End:VCard", "END:VCARD", "more junk", "BEGIN:VCARD", "N:Two", "END:VCARD",
                         "BEGIN:VCARD", "FN:never ended"});
  ASSERT_EQ(cards.Count(), 2u);
  EXPECT_EQ(cards.Items(0).Identification.FormattedName, "one");
  EXPECT_EQ(cards.Items(1).Identification.Name.FamilyName, "Two");
  // Indexing past Count throws qmbEIndexOutOfBounds.
  EXPECT_THROW(cards.Items(2), qmbEIndexOutOfBounds);
  // Loading an empty list replaces the earlier cards.
  cards.LoadFromStrings({});
  EXPECT_EQ(cards.Count(), 0u);
}

TEST(vCardsTest, SoftBreakBeforeTheEndJoinsTheEndLine) {
  TqmbvCards cards;
  cards.LoadFromStrings({"BEGIN:VCARD", "NOTE;ENCODING=QUOTED-PRINTABLE:=41=", "END:VCARD"});
  ASSERT_EQ(cards.Count(), 1u);
  // The soft break pulls END:VCARD into the note, and the card is still counted.
  EXPECT_EQ(cards.Items(0).ExplanatoryInfo.Note, std::vector<std::string>{"AEND:VCARD"});
}

struct FileCase {
  const char* label;
  std::string bytes;
  std::string formattedName;
};

class vCardsFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(vCardsFileTest, ReadsByteOrderMarksAndLineEnds) {
  // mkstemp fills in the X's with a unique name and creates the file; the file is closed and
  // rewritten in binary so that its bytes, marks and line ends included, arrive unchanged.
  char path[] = "/tmp/qmbvCardTestXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << GetParam().bytes;
  TqmbvCards cards;
  cards.LoadFromFile(path);
  // The file is removed before the assertions, so a failing assertion leaves nothing behind.
  std::remove(path);
  ASSERT_EQ(cards.Count(), 1u);
  EXPECT_EQ(cards.Items(0).Identification.FormattedName, GetParam().formattedName);
}

// Widens ASCII text to UTF-16 behind the matching byte order mark, with the zero byte second for
// little-endian and first for big-endian; the result holds only for ASCII input.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii)
    out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
  return out;
}

// Each case pairs a byte order mark, or none, with CRLF, LF or CR line ends, and some cases lack a
// final line end. The 8-bit case has no mark, and its bytes come back as the UTF-8 given in
// formattedName.
INSTANTIATE_TEST_SUITE_P(
    Encodings, vCardsFileTest,
    ::testing::Values(
        FileCase{"utf8 with mark",
                 "\xEF\xBB\xBF"
                 "BEGIN:VCARD\r\nFN:\xC3\xA9\r\nEND:VCARD\r\n",
                 "\xC3\xA9"},
        FileCase{"utf8 without mark, LF", "BEGIN:VCARD\nFN:\xD0\x96\nEND:VCARD", "\xD0\x96"},
        FileCase{"windows-1252, CR", "BEGIN:VCARD\rFN:Caf\xE9 \x80\rEND:VCARD\r",
                 "Caf\xC3\xA9 \xE2\x82\xAC"},
        FileCase{"utf16 little-endian", Utf16("BEGIN:VCARD\r\nFN:le\r\nEND:VCARD\r\n", false),
                 "le"},
        FileCase{"utf16 big-endian", Utf16("BEGIN:VCARD\nFN:be\nEND:VCARD", true), "be"}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
      return "Case" + std::to_string(info.index);
    });

TEST(vCardsFileTest, MissingFileIsAnError) {
  TqmbvCards cards;
  // A file that cannot be opened throws qmbEvCardFormat.
  EXPECT_THROW(cards.LoadFromFile("/nonexistent/card.vcf"), qmbEvCardFormat);
}

}  // namespace
}  // namespace olvenar::testing
