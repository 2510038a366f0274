/*
 * Turns a campaign's stored text settings into Qt painting: colour integer to QColor, font fields
 * to a pixel-sized QFont, alignment to text flags, message and coupon to LF-separated lines.
 * DrawPromotionText combines them, measuring the wrapped text to place the box.
 */
#include "promotionText.h"

#include <QFontMetrics>
#include <array>

namespace olvenar {

namespace {

constexpr int kLogicalDpi = 96;
constexpr int kPointsPerInch = 72;

// The standard default of each system colour index, 0xRRGGBB.
constexpr std::array<QRgb, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

int TextFlags(const PromotionText& text) {
  const int horizontal = text.HAlign == 0   ? Qt::AlignLeft
                         : text.HAlign == 1 ? Qt::AlignHCenter
                                            : Qt::AlignRight;
  return Qt::TextWordWrap | Qt::AlignTop | horizontal;
}

}  // namespace

QString CouponText(std::uint32_t coupon) {
  // Base 16, zero-padded to 8 digits; e.g. 48879 gives "0000BEEF".
  return QStringLiteral("%1").arg(coupon, 8, 16, QLatin1Char('0')).toUpper();
}

QString PromotionTextLines(const PromotionText& text) {
  QString lines = text.Message;
  // This CR becomes LF in the replacements below, like any CR in the message.
  if (text.Coupon) lines += QLatin1Char('\r') + CouponText(*text.Coupon);
  // The painter breaks lines at LF only.
  lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return lines;
}

QColor CampaignColor(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  if ((bits >> 24) == 0xFF) {
    const std::uint32_t index = bits & 0xFF;
    // An index past the table falls back to black.
    return QColor(index < kSystemColors.size() ? kSystemColors[index] : 0x000000);
  }
  // The low byte is red: 0x00336699 gives red 0x99, green 0x66, blue 0x33.
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

QFont CampaignFont(const QString& family, int points, int style) {
  QFont font;
  if (!family.isEmpty()) font.setFamilies({family});
  // Ask for a sans face when the family is not installed, as the font matcher would otherwise
  // pick any face at all.
  font.setStyleHint(QFont::SansSerif);
  // Points to pixels, rounded to nearest: 10 points gives (960 + 36) / 72 = 13 pixels.
  if (points > 0) font.setPixelSize((points * kLogicalDpi + kPointsPerInch / 2) / kPointsPerInch);
  font.setBold((style & 1) != 0);
  font.setItalic((style & 2) != 0);
  font.setUnderline((style & 4) != 0);
  font.setStrikeOut((style & 8) != 0);
  return font;
}

QRect PlaceTextBox(const QFontMetrics& metrics, const QRect& area, const PromotionText& text) {
  if (text.VAlign == 0) return area;
  const QRect measured = metrics.boundingRect(area, TextFlags(text), PromotionTextLines(text));
  // The space left below the measured text; bottom moves by all of it, middle by half, e.g. a
  // 220-high area with 100-high text from y 0 gives 120, so middle moves 60.
  const int shift = area.bottom() + 1 - (measured.y() + measured.height());
  return area.translated(0, text.VAlign == 2 ? shift : shift / 2);
}

void DrawPromotionText(QPainter& painter, const QRect& area, const PromotionText& text) {
  painter.setFont(CampaignFont(text.FontName, text.FontPoints, text.FontStyle));
  painter.setPen(CampaignColor(text.FontColor));
  painter.setBackgroundMode(Qt::TransparentMode);
  const QRect box = PlaceTextBox(painter.fontMetrics(), area, text);
  painter.setClipRect(box);
  painter.drawText(box, TextFlags(text), PromotionTextLines(text));
}

}  // namespace olvenar
