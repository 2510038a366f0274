// The message (and coupon) drawn on a promotion picture, styled as the campaign stores it.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <cstdint>
#include <optional>

namespace olvenar {

struct PromotionText {
  QString Message;
  std::optional<std::uint32_t> Coupon;
  QString FontName;
  int FontPoints = 0;
  int FontStyle = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
  std::int32_t FontColor = 0;
  int HAlign = 0;  // 0 left, 1 centre, otherwise right
  int VAlign = 0;  // 0 top, 2 bottom, otherwise middle
};

// Exactly 8 upper-case hexadecimal digits.
QString CouponText(std::uint32_t coupon);
// The message, then the coupon on a line of its own when there is one.
QString PromotionTextLines(const PromotionText& text);
// 0x00BBGGRR, or with 0xFF in the high byte the default system colour of the low byte's index.
QColor CampaignColor(std::int32_t value);
// Family (the closest installed face when missing), points at 96 dpi, style bits.
QFont CampaignFont(const QString& family, int points, int style);
// The text box moved to its vertical place inside the area.
QRect PlaceTextBox(const QFontMetrics& metrics, const QRect& area, const PromotionText& text);
// Wrapped, aligned, clipped to its box, without background.
void DrawPromotionText(QPainter& painter, const QRect& area, const PromotionText& text);

}  // namespace olvenar
