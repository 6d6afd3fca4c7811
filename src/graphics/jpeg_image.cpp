/*
 * Converts between Bitmap pixels and JPEG bytes through libjpeg, entirely in memory.
 * LoadFromStream takes the rest of the stream, has decode unpack it into packed RGB rows, copies
 * each row into opaque pixels and keeps both the bytes and the pixels through Set. fromBitmap goes
 * the other way: it packs each pixel's colour channels into RGB, has encode compress them, then
 * loads the result through LoadFromStream so the stored pixels are the decoded ones. libjpeg
 * errors come back through setjmp and longjmp, with the library's text copied into the caller's
 * buffer and wrapped in an ImageError.
 */
#include "graphics/jpeg_image.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "graphics/messages.h"
#include "graphics/raster_limits.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

/// libjpeg reports errors by calling error_exit, which must not return: it
/// jumps back to the setjmp of the caller with the message kept here.
struct ErrorManager {
  // Base must stay the first member: libjpeg keeps only a pointer to it as info->err, and onError
  // casts that pointer back to the whole ErrorManager.
  jpeg_error_mgr Base;
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

// format_message turns the library's current error into text in Message before the jump; longjmp
// with 1 makes the setjmp in decode or encode return nonzero.
void onError(j_common_ptr info) {
  auto* e = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, e->Message);
  std::longjmp(e->Jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings of damaged but readable data stay quiet

jpeg_error_mgr* errorManager(ErrorManager& e) {
  jpeg_std_error(&e.Base);
  e.Base.error_exit = onError;
  e.Base.output_message = onMessage;
  return &e.Base;
}

/// Decodes into RGB rows. Only plain data lives in this frame, so the jump
/// back from libjpeg skips no destructor.
bool decode(const unsigned char* data, unsigned long size, std::vector<unsigned char>& rgb, int& width,
            int& height, char* message) {
  jpeg_decompress_struct info;
  ErrorManager err;
  info.err = errorManager(err);
  // setjmp returns 0 when first called and nonzero only when onError jumps back, so this branch is
  // the error path for every libjpeg call below it.
  if (setjmp(err.Jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.Message);
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, size);
  jpeg_read_header(&info, TRUE);
  // Asking for RGB output gives three bytes per pixel whatever colour space the file uses, which
  // the stride below counts on.
  info.out_color_space = JCS_RGB;
  // The size is checked before jpeg_start_decompress and rgb.resize, so a header claiming huge
  // dimensions fails before anything large is allocated.
  if (!rasterSizeAllowed(info.image_width, info.image_height)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "dimensioni non ammesse");
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_start_decompress(&info);
  width = static_cast<int>(info.output_width);
  height = static_cast<int>(info.output_height);
  // For a 640×480 picture the stride is 1920 bytes and rgb holds 921600 bytes.
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  rgb.resize(stride * height);
  // output_scanline grows by each row read, so each call fills the next row at its own offset.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rgb.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool encode(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
            unsigned long* outSize, char* message) {
  jpeg_compress_struct info;
  ErrorManager err;
  info.err = errorManager(err);
  if (setjmp(err.Jump)) {
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.Message);
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // jpeg_mem_dest allocates and grows *out itself; the caller releases it with free, as fromBitmap
  // does.
  jpeg_mem_dest(&info, out, outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  const std::size_t stride = static_cast<std::size_t>(width) * 3;
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(rgb + stride * info.next_scanline);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

JpegImage JpegImage::fromBitmap(const Bitmap& b, int quality) {
  JpegImage j;
  if (b.Empty()) return j;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(b.Width()) * b.Height() * 3);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      // Bits 16 to 23 are red, 8 to 15 green, 0 to 7 blue; the top byte is ignored, so 0xFF336699
      // gives 0x33, 0x66, 0x99.
      const std::uint32_t p = b.Pixel(x, y);
      unsigned char* o = &rgb[(static_cast<std::size_t>(y) * b.Width() + x) * 3];
      o[0] = (p >> 16) & 0xFF, o[1] = (p >> 8) & 0xFF, o[2] = p & 0xFF;
    }
  unsigned char* out = nullptr;
  unsigned long size = 0;
  char message[JMSG_LENGTH_MAX] = {};
  // Quality is clamped, so 0 becomes 1 and 150 becomes 100.
  const bool ok = encode(rgb.data(), b.Width(), b.Height(), std::clamp(quality, 1, 100), &out, &size, message);
  std::string data = ok ? std::string(reinterpret_cast<char*>(out), size) : std::string();
  // The buffer is copied before this free, which runs whether or not encoding succeeded; free of a
  // null pointer does nothing.
  std::free(out);
  if (!ok) throw ImageError(msg::badJpeg(message));
  MemoryStream s(data);
  // Reloading keeps the stored pixels equal to what the compressed bytes decode to, not the
  // original lossless bitmap.
  j.LoadFromStream(s);
  return j;
}

void JpegImage::LoadFromStream(Stream& s) {
  Reset();
  // An exhausted stream returns without an error.
  if (s.Remaining() <= 0) return;
  std::string data = s.ReadBytes(static_cast<std::size_t>(s.Remaining()));
  std::vector<unsigned char> rgb;
  int width = 0, height = 0;
  char message[JMSG_LENGTH_MAX] = {};
  if (!decode(reinterpret_cast<const unsigned char*>(data.data()), data.size(), rgb, width, height, message))
    throw ImageError(msg::badJpeg(message));
  Bitmap pixels(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      // The top byte 0xFF makes each pixel opaque: bytes 0x12, 0x34, 0x56 give 0xFF123456.
      pixels.SetPixel(x, y, 0xFF000000u | (p[0] << 16) | (p[1] << 8) | p[2]);
    }
  Set(std::move(data), std::move(pixels));
}

}  // namespace bevaro
