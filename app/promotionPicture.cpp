#include "promotionPicture.h"

#include <QPainter>

namespace olvenar {

namespace {

// numerator / denominator rounded to the nearest integer, an exact half to the even neighbour.
int DivideRoundHalfEven(long long numerator, long long denominator) {
  long long quotient = numerator / denominator;
  const long long twiceRemainder = 2 * (numerator % denominator);
  if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 != 0))
    ++quotient;
  return static_cast<int>(quotient);
}

}  // namespace

QRect FitPicture(QSize picture) {
  // The scale is side / longer side, kept as a fraction so halves stay exact.
  const long long longer = picture.width() > picture.height() ? picture.width() : picture.height();
  const long long target = picture.width() > picture.height() ? kPromotionWidth : kPromotionHeight;
  const int width = DivideRoundHalfEven(picture.width() * target, longer);
  const int height = DivideRoundHalfEven(picture.height() * target, longer);
  return {(kPromotionWidth - width) / 2, (kPromotionHeight - height) / 2, width, height};
}

QImage RenderPromotion(const QImage& picture, const PromotionText& text) {
  QImage canvas(kPromotionWidth, kPromotionHeight, QImage::Format_RGB32);
  canvas.fill(Qt::white);
  QPainter painter(&canvas);
  if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(FitPicture(picture.size()), picture);
  }
  DrawPromotionText(painter, canvas.rect(), text);
  return canvas;
}

}  // namespace olvenar
