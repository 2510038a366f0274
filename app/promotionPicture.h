// The picture pushed for a promotion campaign: the stored picture fitted into the phone canvas
// with the campaign's text drawn over it.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "promotionText.h"

namespace olvenar {

inline constexpr int kPromotionWidth = 176;
inline constexpr int kPromotionHeight = 220;

// Where a picture of that size is drawn: fitted by its longer side (height when square), centred,
// possibly overflowing the canvas sideways.
QRect FitPicture(QSize picture);

// A white canvas, the picture (when not null) stretched into FitPicture, then the text.
QImage RenderPromotion(const QImage& picture, const PromotionText& text);

}  // namespace olvenar
