// JPEG in and out of the promotion pictures.
#pragma once

#include <QByteArray>
#include <QImage>

namespace olvenar {

// Baseline, colour, 4:2:0 JPEG of the image at the given quality (1..100).
QByteArray EncodeJpeg(const QImage& image, int quality);
// The picture at its own size; ContentError when the bytes are not a JPEG picture.
QImage DecodeJpeg(const QByteArray& data);

}  // namespace olvenar
