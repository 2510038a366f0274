// JPEG to and from plain 8-bit RGB pixels, without Qt, for the application and the command-line
// tools alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace olvenar {

// Height rows of Width × 3 bytes (red, green, blue), the top row first.
struct RgbPicture {
  static constexpr int kChannels = 3;

  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;

  std::size_t RowBytes() const { return static_cast<std::size_t>(Width) * kChannels; }
};

// Baseline, colour, 4:2:0 JPEG of the picture at the given quality (1..100).
std::vector<std::uint8_t> WriteJpeg(const RgbPicture& picture, int quality);
// The picture at its own size; ContentError when the bytes are not a readable JPEG picture.
RgbPicture ReadJpeg(const std::uint8_t* data, std::size_t size);

}  // namespace olvenar
