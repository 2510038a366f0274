/*
 * Encodes and decodes RGB JPEG in memory through libjpeg. Both directions install a JpegErrorTrap,
 * whose error_exit longjmps back to the setjmp in the calling function. There the libjpeg object
 * is destroyed, any output buffer is freed, and ContentError is thrown with libjpeg's message.
 * Decoding checks the size in the header against a pixel limit before it allocates anything.
 */
#include "jpegRgb.h"

#include <csetjmp>
#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "contentError.h"

namespace olvenar {

namespace {

// The header alone decides the memory taken: a stored picture cannot claim gigabytes.
constexpr std::uint64_t kMaxPicturePixels = 64 * 1024 * 1024;

// libjpeg's default error handler exits the process: jump back to the caller instead.
struct JpegErrorTrap {
  // The cast in JumpOnError turns info->err, which points at manager, back into the whole trap;
  // this works only while manager stays the first member.
  jpeg_error_mgr manager{};
  std::jmp_buf jump{};
  // format_message fills this just before the jump, and the setjmp branch reads it into the
  // exception text.
  char message[JMSG_LENGTH_MAX] = {};
};

void JumpOnError(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  (*info->err->format_message)(info, trap->message);
  // libjpeg expects error_exit never to return, and longjmp makes sure it does not.
  std::longjmp(trap->jump, 1);
}

// Warnings (a truncated picture, say) are no business of the operator's.
void IgnoreMessage(j_common_ptr) {}

void InstallTrap(jpeg_common_struct& info, JpegErrorTrap& trap) {
  info.err = jpeg_std_error(&trap.manager);
  trap.manager.error_exit = JumpOnError;
  // Only messages are dropped; fatal errors still reach error_exit.
  trap.manager.output_message = IgnoreMessage;
}

}  // namespace

std::vector<std::uint8_t> WriteJpeg(const RgbPicture& picture, int quality) {
  jpeg_compress_struct info{};
  JpegErrorTrap trap;
  // jpeg_mem_dest allocates and grows this buffer, and the caller frees it on both the error path
  // and the normal path.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  InstallTrap(*reinterpret_cast<jpeg_common_struct*>(&info), trap);
  // setjmp returns 0 on the first pass and nonzero only when JumpOnError jumps back here.
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    throw ContentError(std::string("JPEG encoding failed: ") + trap.message);
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.Width);
  info.image_height = static_cast<JDIMENSION>(picture.Height);
  info.input_components = RgbPicture::kChannels;
  info.in_color_space = JCS_RGB;
  // jpeg_set_defaults chooses its settings from in_color_space, so it must come after that field
  // is set; TRUE in jpeg_set_quality keeps the tables within baseline limits.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // next_scanline advances by one per write, so the row starts at line × RowBytes.
    JSAMPROW row =
        const_cast<JSAMPROW>(picture.Pixels.data() + info.next_scanline * picture.RowBytes());
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<std::uint8_t> encoded(buffer, buffer + size);
  std::free(buffer);
  return encoded;
}

RgbPicture ReadJpeg(const std::uint8_t* data, std::size_t size) {
  RgbPicture picture;
  jpeg_decompress_struct info{};
  JpegErrorTrap trap;
  InstallTrap(*reinterpret_cast<jpeg_common_struct*>(&info), trap);
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    throw ContentError(std::string("The campaign picture is not a readable JPEG: ") + trap.message);
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // The product is taken in 64 bits because 65535 × 65535 overflows 32. The limit is 67,108,864
  // pixels: 8192 × 8192 passes exactly, and 8193 × 8192 is refused.
  if (std::uint64_t{info.image_width} * info.image_height > kMaxPicturePixels) {
    jpeg_destroy_decompress(&info);
    throw ContentError("The campaign picture is too large to be read.");
  }
  // Asking for RGB makes libjpeg convert greyscale and YCbCr pictures to three channels; this must
  // be set before jpeg_start_decompress.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  // The output_ sizes are known only after jpeg_start_decompress, which is why Pixels is sized
  // here rather than after the header.
  picture.Width = static_cast<int>(info.output_width);
  picture.Height = static_cast<int>(info.output_height);
  picture.Pixels.resize(picture.RowBytes() * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.Pixels.data() + info.output_scanline * picture.RowBytes();
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

}  // namespace olvenar
