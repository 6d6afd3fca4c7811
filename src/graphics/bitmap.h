#pragma once
// A 32-bit bitmap held top-down in memory, and its device-independent forms:
// the BITMAPINFO + bits of metafile records and the .bmp file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/color.h"
#include "graphics/graphic.h"
#include "graphics/image_error.h"

namespace bevaro {

class Stream;

class Bitmap : public Graphic {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, std::uint32_t fill = 0xFFFFFFFF);

  PictureKind Kind() const override { return pkBitmap; }
  int Width() const override { return m_width; }
  int Height() const override { return m_height; }
  bool Empty() const override { return m_width == 0 || m_height == 0; }
  /// Pixels as 0xAARRGGBB (the byte order B, G, R, A of a 32-bit DIB), top row first.
  const std::vector<std::uint32_t>& Pixels() const { return m_pixels; }
  std::uint32_t Pixel(int x, int y) const { return m_pixels[static_cast<std::size_t>(y) * m_width + x]; }
  void SetPixel(int x, int y, std::uint32_t argb) { m_pixels[static_cast<std::size_t>(y) * m_width + x] = argb; }
  /// A colour value (0x00BBGGRR) as an opaque pixel.
  static std::uint32_t argbOf(Color c);

  /// Reads a .bmp file (file header, info header, colour table, bits); an empty
  /// stream gives an empty bitmap. Throws ImageError for a damaged file.
  void LoadFromStream(Stream& s) override;
  /// Writes a .bmp file, 24 bits per pixel; nothing for an empty bitmap.
  void SaveToStream(Stream& s) const override;
  void Draw(Canvas& c, const Rect& r) const override;
  std::unique_ptr<Graphic> Clone() const override { return std::make_unique<Bitmap>(*this); }

  bool operator==(const Bitmap& o) const {
    return m_width == o.m_width && m_height == o.m_height && m_pixels == o.m_pixels;
  }

 private:
  int m_width = 0, m_height = 0;
  std::vector<std::uint32_t> m_pixels;
};

/// A BITMAPINFO header plus colour table, and the pixel rows, as a DIB carries them.
struct Dib {
  std::string Info;  // BITMAPINFOHEADER and colour table
  std::string Bits;  // rows, bottom-up, padded to 4 bytes
};

/// The 24-bit bottom-up DIB of a bitmap.
Dib toDib(const Bitmap& b);
/// Decodes a DIB (1, 4, 8, 16, 24 or 32 bits, uncompressed or bit fields, RLE not
/// supported). Throws ImageError when the header lies about the data.
Bitmap fromDib(std::string_view info, std::string_view bits);

}  // namespace bevaro
