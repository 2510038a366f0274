/*
 * Exercises the drawing of a promotion onto a 176x220 canvas and its encoding as JPEG. It covers
 * how a picture is scaled and placed, how the message and coupon are laid out and aligned, how
 * campaign colours and fonts are read, and whether the decoder refuses bad data. A global
 * environment creates an offscreen QGuiApplication before any test runs, because fonts and
 * painting need one. The helpers treat pixels darker than mid-grey as ink and locate text by its
 * bounding box and by counting separate runs of inked rows.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>

#include "contentError.h"
#include "jpegCodec.h"
#include "promotionPicture.h"

namespace olvenar::testing {
namespace {

// Fonts and painting need a GUI application; the tests run without a display.
class OffscreenGui : public ::testing::Environment {
 public:
  // The variable must be set before the application is constructed, because Qt picks its platform
  // plugin at construction.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so both are members that outlive app_.
    app_ = std::make_unique<QGuiApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  // Sixteen bytes hold the 13 characters of the name plus its terminating zero.
  char name_[16] = "content_tests";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

// Registering during static initialisation makes the environment run before every test; gtest
// takes ownership of the object passed in.
[[maybe_unused]] ::testing::Environment* const kGui =
    ::testing::AddGlobalTestEnvironment(new OffscreenGui);

bool IsInk(QRgb pixel) {
  // The threshold at 128 counts glyph cores and keeps the white background out; light anti-aliased
  // edges are not counted.
  return qGray(pixel) < 128;
}

// The smallest rectangle holding every dark pixel; null when there is none.
QRect InkBounds(const QImage& image) {
  // A null QRect united with a 1x1 rect gives that rect, so the first ink pixel starts the bounds
  // and later ones widen them.
  QRect bounds;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (IsInk(image.pixel(x, y))) bounds |= QRect(x, y, 1, 1);
  return bounds;
}

// Rows holding ink, grouped into runs: one run per text line.
int InkLineCount(const QImage& image) {
  int lines = 0;
  bool previous = false;
  for (int y = 0; y < image.height(); ++y) {
    bool ink = false;
    // The scan of a row stops at its first ink pixel, since one is enough to mark the row.
    for (int x = 0; x < image.width() && !ink; ++x)
      ink = IsInk(image.pixel(x, y));
    // A new line is counted only when an inked row follows a blank one, so two lines whose ink
    // touches vertically count as one.
    if (ink && !previous) ++lines;
    previous = ink;
  }
  return lines;
}

// A fixed face and size keep pixel positions comparable between the text tests.
PromotionText BlackText(QString message) {
  PromotionText text;
  text.Message = std::move(message);
  text.FontName = QStringLiteral("DejaVu Sans");
  text.FontPoints = 12;
  return text;
}

QImage SolidPicture(int width, int height, QColor color) {
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(color);
  return picture;
}

// The size of a source picture and the rectangle it is expected to cover on the 176x220 canvas.
struct FitCase {
  QSize Picture;
  QRect Drawn;
};

class FitPictureTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitPictureTest, FitsByTheLongerSideAndCentres) {
  EXPECT_EQ(FitPicture(GetParam().Picture), GetParam().Drawn);
}

// The expectations show the rule: a picture wider than tall is scaled to width 176, any other to
// height 220. 640x480 becomes 176x132 at top (220-132)/2 = 44. 480x640 becomes 165x220 at left 5,
// from 5.5. 300x300 becomes 220x220 at left -22, overflowing sideways. 352x5 becomes 2.5 rows,
// rounded to 2 at top 109; 352x7 becomes 3.5, rounded to 4 at top 108.
INSTANTIATE_TEST_SUITE_P(Sizes, FitPictureTest,
                         ::testing::Values(FitCase{{640, 480}, {0, 44, 176, 132}},
                                           FitCase{{480, 640}, {5, 0, 165, 220}},
                                           FitCase{{300, 300}, {-22, 0, 220, 220}},
                                           FitCase{{200, 210}, {-17, 0, 210, 220}},
                                           FitCase{{176, 220}, {0, 0, 176, 220}},
                                           // 2.5 and 3.5 rows: halves go to the even neighbour
                                           FitCase{{352, 5}, {0, 109, 176, 2}},
                                           FitCase{{352, 7}, {0, 108, 176, 4}},
                                           FitCase{{1, 1000}, {88, 0, 0, 220}}));

// The landscape picture covers rows 44 to 175 (44 + 132 - 1), so rows 43 and 176 stay white.
TEST(PromotionPicture, DrawsTheFittedPictureOnWhiteAndCutsTheOverflow) {
  const QImage landscape = RenderPromotion(SolidPicture(640, 480, Qt::blue), PromotionText{});
  EXPECT_EQ(landscape.size(), QSize(176, 220));
  EXPECT_EQ(landscape.pixel(88, 43), qRgb(255, 255, 255));
  EXPECT_EQ(landscape.pixel(88, 44), qRgb(0, 0, 255));
  EXPECT_EQ(landscape.pixel(0, 175), qRgb(0, 0, 255));
  EXPECT_EQ(landscape.pixel(175, 176), qRgb(255, 255, 255));

  // The square picture is 220 wide, so its overflow is clipped and blue reaches both canvas
  // corners.
  const QImage square = RenderPromotion(SolidPicture(300, 300, Qt::blue), PromotionText{});
  EXPECT_EQ(square.pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(square.pixel(175, 219), qRgb(0, 0, 255));
}

TEST(PromotionPicture, WithoutPictureIsWhite) {
  // A null image gives a plain white canvas with no ink.
  const QImage canvas = RenderPromotion(QImage(), PromotionText{});
  EXPECT_EQ(canvas.size(), QSize(176, 220));
  EXPECT_TRUE(InkBounds(canvas).isNull());
  EXPECT_EQ(canvas.pixel(100, 100), qRgb(255, 255, 255));
}

TEST(CouponText, IsEightUpperCaseHexDigits) {
  // The coupon is zero-padded to eight upper-case hex digits; -1 cast to uint32 gives the largest
  // value, FFFFFFFF.
  EXPECT_EQ(CouponText(255), QStringLiteral("000000FF"));
  EXPECT_EQ(CouponText(static_cast<std::uint32_t>(-1)), QStringLiteral("FFFFFFFF"));
  EXPECT_EQ(CouponText(0xABCDEF12u), QStringLiteral("ABCDEF12"));
}

TEST(PromotionTextLines, PutsTheCouponOnALineOfItsOwn) {
  // CR LF pairs and lone CRs both become LF.
  PromotionText text = BlackText(QStringLiteral("Hi\r\nthere\rall"));
  EXPECT_EQ(PromotionTextLines(text), QStringLiteral("Hi\nthere\nall"));
  text.Message.clear();
  text.Coupon = 255;
  // An empty message still yields the leading newline, so the coupon always sits on the second
  // line.
  EXPECT_EQ(PromotionTextLines(text), QStringLiteral("\n000000FF"));
}

// A campaign colour value and the RGB it is expected to produce, without alpha.
struct ColorCase {
  std::uint32_t Value;
  QRgb Expected;
};

class CampaignColorTest : public ::testing::TestWithParam<ColorCase> {};

// rgb() returns the colour with full alpha, so the expectation has 0xFF000000 added.
TEST_P(CampaignColorTest, ReadsBgrOrASystemColour) {
  EXPECT_EQ(CampaignColor(static_cast<std::int32_t>(GetParam().Value)).rgb(),
            GetParam().Expected | 0xFF000000u);
}

// Plain values are BGR, so 0x000000FF is red and 0x123456 becomes 0x563412. A high byte of 0xFF
// selects a system colour by the index in the low byte.
INSTANTIATE_TEST_SUITE_P(Values, CampaignColorTest,
                         ::testing::Values(ColorCase{0x000000FF, 0xFF0000},
                                           ColorCase{0x00FF0000, 0x0000FF},
                                           ColorCase{0x00123456, 0x563412},
                                           ColorCase{0xFF000008, 0x000000},  // window text
                                           ColorCase{0xFF00000E, 0xFFFFFF},  // highlight text
                                           ColorCase{0xFF00000D, 0x0078D7}));

TEST(CampaignFont, ConvertsPointsAtNinetySixDpiAndStyleBits) {
  // Pixel size is points * 96 / 72 rounded to nearest: 12 gives 16, 10 gives 13.33 and so 13, 11
  // gives 14.67 and so 15.
  EXPECT_EQ(CampaignFont(QStringLiteral("DejaVu Sans"), 12, 0).pixelSize(), 16);
  EXPECT_EQ(CampaignFont(QStringLiteral("DejaVu Sans"), 10, 0).pixelSize(), 13);
  EXPECT_EQ(CampaignFont(QStringLiteral("DejaVu Sans"), 11, 0).pixelSize(), 15);
  // Style bits: 1 bold, 2 italic, 4 underline, 8 strike-out. The last check shows that bit 4 alone
  // leaves bold off.
  const QFont all = CampaignFont(QStringLiteral("DejaVu Sans"), 9, 1 | 2 | 4 | 8);
  EXPECT_TRUE(all.bold());
  EXPECT_TRUE(all.italic());
  EXPECT_TRUE(all.underline());
  EXPECT_TRUE(all.strikeOut());
  EXPECT_FALSE(CampaignFont(QString(), 9, 4).bold());
}

TEST(CampaignFont, MissingFaceFallsBackToAnInstalledOne) {
  // QFontInfo reports the face Qt resolved, so a non-empty family means an installed substitute
  // was chosen.
  const QFont font = CampaignFont(QStringLiteral("No Such Face 4711"), 12, 0);
  EXPECT_FALSE(QFontInfo(font).family().isEmpty());
  PromotionText text = BlackText(QStringLiteral("Visible"));
  // Drawing with the resolved family must produce ink, which shows that the substitute actually
  // renders.
  text.FontName = font.family();
  EXPECT_FALSE(InkBounds(RenderPromotion(QImage(), text)).isNull());
}

struct PlacementCase {
  int HAlign;
  int VAlign;
};

class TextPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TextPlacementTest, AlignsTheTextBlock) {
  // Two lines of different widths make the block's left and right edges differ by alignment; "M"
  // glyphs give dense ink.
  PromotionText text = BlackText(QStringLiteral("MMMM\nMM"));
  text.HAlign = GetParam().HAlign;
  text.VAlign = GetParam().VAlign;
  const QRect ink = InkBounds(RenderPromotion(QImage(), text));
  ASSERT_FALSE(ink.isNull());
  constexpr int kSlack = 4;  // side bearings and the line's space above the glyphs
  switch (text.HAlign) {
    case 0:
      EXPECT_LE(ink.left(), kSlack);
      break;
    case 1:
      // The canvas spans columns 0 to 175, so centred ink has left + right close to 175.
      EXPECT_NEAR(ink.left() + ink.right(), 175, 2 * kSlack);
      break;
    // HAlign 2 and the out-of-range 5 both land here, so {5, 7} expects right-aligned text.
    default:
      EXPECT_GE(ink.right(), 175 - kSlack);
  }
  switch (text.VAlign) {
    case 0:
      EXPECT_LE(ink.top(), kSlack);
      break;
    case 2:
      EXPECT_GE(ink.bottom(), 219 - kSlack);
      break;
    // VAlign 1 and the out-of-range 7 both land here and are expected to be centred.
    default:
      EXPECT_NEAR(ink.top() + ink.bottom(), 219, 2 * kSlack);
  }
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextPlacementTest,
                         ::testing::Values(PlacementCase{0, 0}, PlacementCase{1, 1},
                                           PlacementCase{2, 2}, PlacementCase{5, 7},
                                           PlacementCase{1, 2}));

TEST(PromotionText, WrapsAtTheCanvasWidth) {
  const QImage canvas = RenderPromotion(
      QImage(), BlackText(QStringLiteral("one two three four five six seven eight nine ten")));
  // Ten words at 12 points cannot fit in 176 pixels, so the text must wrap into at least three
  // lines.
  EXPECT_GE(InkLineCount(canvas), 3);
}

TEST(PromotionText, DrawsTheCouponBelowTheMessageAndAmpersandsLiterally) {
  PromotionText text = BlackText(QStringLiteral("A&B"));
  // With the ampersand drawn as a character, "A&B" stays a single line of ink.
  EXPECT_EQ(InkLineCount(RenderPromotion(QImage(), text)), 1);
  text.Coupon = 255;
  EXPECT_EQ(InkLineCount(RenderPromotion(QImage(), text)), 2);

  // An empty message leaves the first line blank.
  text.Message.clear();
  const QRect ink = InkBounds(RenderPromotion(QImage(), text));
  // The blank first line pushes the coupon at least 14 pixels below the top edge.
  EXPECT_GE(ink.top(), 14);
}

// The box moves up by the overflow and still clips: the canvas cuts the top of the text and the
// box the lines below its moved bottom.
TEST(PromotionText, TallTextAtTheBottomIsCutByCanvasAndBox) {
  // Twenty-one lines at a 16-pixel font are far taller than 220 pixels.
  PromotionText text = BlackText(QString(QStringLiteral("line\n")).repeated(20) + "last");
  text.VAlign = 2;
  const QRect ink = InkBounds(RenderPromotion(QImage(), text));
  ASSERT_FALSE(ink.isNull());
  // Had the box only moved up, the last line would end near row 219; ink ending above 110 shows
  // the box's own clipping.
  EXPECT_LT(ink.bottom(), 110);
}

TEST(PromotionText, UsesTheCampaignColour) {
  PromotionText text = BlackText(QStringLiteral("MMMM"));
  // In BGR, 0x000000FF is red.
  text.FontColor = 0x000000FF;
  const QImage canvas = RenderPromotion(QImage(), text);
  bool red = false;
  // Only the top-left 60x30 area is searched; one pixel of exactly pure red is enough, because
  // anti-aliased edges are blended.
  for (int y = 0; y < 30 && !red; ++y)
    for (int x = 0; x < 60 && !red; ++x)
      red = canvas.pixel(x, y) == qRgb(255, 0, 0);
  EXPECT_TRUE(red);
}

// The offset of the first marker of that kind, or -1.
qsizetype MarkerAt(const QByteArray& jpeg, unsigned char marker) {
  // Entropy-coded JPEG data puts a zero byte after every 0xFF, so a match for these marker codes
  // is a real marker.
  return jpeg.indexOf(QByteArray("\xFF") + static_cast<char>(marker));
}

TEST(JpegCodec, WritesABaselineQuality90Picture) {
  const QImage canvas =
      RenderPromotion(SolidPicture(640, 480, Qt::darkGreen), BlackText(QStringLiteral("Sale")));
  const QByteArray jpeg = EncodeJpeg(canvas, 90);
  // FF D8 is the JPEG start-of-image marker.
  ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
  // C2 would start a progressive frame; C0 starts the baseline frame.
  EXPECT_EQ(MarkerAt(jpeg, 0xC2), -1);  // not progressive
  const qsizetype sof = MarkerAt(jpeg, 0xC0);
  ASSERT_GT(sof, 0);
  const auto byte = [&](qsizetype at) { return static_cast<unsigned char>(jpeg[at]); };
  // After the FF C0 marker come a 2-byte length and a 1-byte precision, then height at +5, width
  // at +7 and the component count at +9.
  EXPECT_EQ(byte(sof + 5) << 8 | byte(sof + 6), 220);
  EXPECT_EQ(byte(sof + 7) << 8 | byte(sof + 8), 176);
  EXPECT_EQ(byte(sof + 9), 3);  // colour
  // The luminance table's first entries, 16 11 12 scaled to quality 90.
  const qsizetype dqt = MarkerAt(jpeg, 0xDB);
  ASSERT_GT(dqt, 0);
  // After the FF DB marker and its 2-byte length, byte +4 holds precision and table id, and the 64
  // entries follow in zigzag order.
  EXPECT_EQ(byte(dqt + 4), 0);  // table 0, 8-bit
  // The libjpeg scaling at quality 90 uses factor 200 - 2 * 90 = 20: (16 * 20 + 50) / 100 = 3, and
  // both 11 and 12 give 2.
  EXPECT_EQ(byte(dqt + 5), 3);
  EXPECT_EQ(byte(dqt + 6), 2);
  EXPECT_EQ(byte(dqt + 7), 2);

  const QImage decoded = DecodeJpeg(jpeg);
  EXPECT_EQ(decoded.size(), QSize(176, 220));
  // JPEG is lossy, so the centre's green channel only has to come within 4 of the original.
  EXPECT_NEAR(qGreen(decoded.pixel(88, 110)), qGreen(canvas.pixel(88, 110)), 4);
}

TEST(JpegCodec, RefusesBytesThatAreNoJpeg) {
  // The first input lacks the start-of-image marker; the second has it but ends immediately after.
  EXPECT_THROW(DecodeJpeg(QByteArray("GIF89a not a jpeg")), ContentError);
  EXPECT_THROW(DecodeJpeg(QByteArray("\xFF\xD8\xFF", 3)), ContentError);
}

TEST(JpegCodec, RefusesAPictureClaimingGigabytes) {
  QByteArray jpeg = EncodeJpeg(SolidPicture(16, 16, Qt::red), 90);
  const qsizetype sof = MarkerAt(jpeg, 0xC0);
  ASSERT_GT(sof, 0);
  // 0xFFDC is 65500, so the header claims about 4.3 billion pixels, and the decoder must refuse
  // instead of allocating.
  jpeg.replace(sof + 5, 4, QByteArray("\xFF\xDC\xFF\xDC", 4));  // 65500 x 65500
  EXPECT_THROW(DecodeJpeg(jpeg), ContentError);
}

}  // namespace
}  // namespace olvenar::testing
