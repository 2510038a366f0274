/*
 * Bridges QImage and jpegRgb's RgbPicture. Encoding converts the image to 8-bit RGB and copies it
 * row by row into the packed picture, and decoding wraps the decoded pixels in an image and then
 * copies them out.
 */
#include "jpegCodec.h"

#include <cstring>

#include "jpegRgb.h"

namespace olvenar {

QByteArray EncodeJpeg(const QImage& image, int quality) {
  // The conversion gives 8-bit RGB bytes, so each row can be copied unchanged into the picture.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  RgbPicture picture{rgb.width(), rgb.height(), {}};
  const std::size_t rowBytes = picture.RowBytes();
  picture.Pixels.resize(rowBytes * static_cast<std::size_t>(rgb.height()));
  // QImage pads its rows; the picture's rows are packed.
  for (int y = 0; y < rgb.height(); ++y)
    std::memcpy(picture.Pixels.data() + static_cast<std::size_t>(y) * rowBytes,
                rgb.constScanLine(y), rowBytes);
  const std::vector<std::uint8_t> encoded = WriteJpeg(picture, quality);
  return {reinterpret_cast<const char*>(encoded.data()), static_cast<qsizetype>(encoded.size())};
}

QImage DecodeJpeg(const QByteArray& data) {
  const RgbPicture picture = ReadJpeg(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                      static_cast<std::size_t>(data.size()));
  const QImage packed(picture.Pixels.data(), picture.Width, picture.Height,
                      static_cast<qsizetype>(picture.RowBytes()), QImage::Format_RGB888);
  // packed only borrows picture.Pixels, which are freed when picture goes out of scope at return;
  // copy() gives the image pixels of its own.
  return packed.copy();
}

}  // namespace olvenar
