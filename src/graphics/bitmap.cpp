/*
 * Converts between the in-memory top-down ARGB bitmap and DIB data: toDib writes a 24-bit
 * bottom-up header and rows, and fromDib decodes palette, bit-field and direct-colour DIBs. The
 * .bmp load and save wrap these with the 14-byte file header. Header fields are read through the
 * bounds-checked little-endian readers, and each size the pixel loop relies on is checked first,
 * with ImageError for a mismatch.
 */
#include "graphics/bitmap.h"

#include <bit>

#include "graphics/bytes.h"
#include "graphics/canvas.h"
#include "graphics/messages.h"
#include "graphics/raster_limits.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// Bytes per DIB row, with the bits rounded up to a 32-bit boundary: width 3 at 24 bits gives (72 +
// 31) / 32 = 3 words, so 12 bytes.
std::int64_t strideOf(int width, int bitCount) { return (std::int64_t{width} * bitCount + 31) / 32 * 4; }

// One colour channel given as a bit mask: Shift is the position of its lowest bit and Bits the
// width of the field, both 0 for an empty mask.
struct BitField {
  std::uint32_t Mask = 0;
  int Shift = 0, Bits = 0;
  explicit BitField(std::uint32_t mask) : Mask(mask) {
    if (!mask) return;
    Shift = std::countr_zero(mask);
    Bits = std::popcount(mask >> Shift);
  }
  int extract(std::uint32_t v) const {
    if (!Mask) return 0;
    const std::uint32_t raw = (v & Mask) >> Shift;
    const std::uint32_t max = Bits >= 32 ? 0xFFFFFFFFu : ((1u << Bits) - 1);
    // Scales the field to 0..255: with the 5-bit mask 0x7C00, raw 31 gives 255 and raw 16 gives 16
    // * 255 / 31 = 131.
    return static_cast<int>(max ? raw * 255 / max : 0);
  }
};

std::uint32_t argb(int r, int g, int b) {
  return 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}

}  // namespace

// Negative sizes are clamped to 0, so such a bitmap is empty and has no pixels.
Bitmap::Bitmap(int width, int height, std::uint32_t fill)
    : m_width(std::max(0, width)), m_height(std::max(0, height)),
      m_pixels(static_cast<std::size_t>(m_width) * m_height, fill) {}

std::uint32_t Bitmap::argbOf(Color c) {
  const Color v = colorToRgb(c);
  return argb(redOf(v), greenOf(v), blueOf(v));
}

Dib toDib(const Bitmap& b) {
  MemoryStream info;
  const auto stride = strideOf(b.Width(), 24);
  info.WriteU32(40);
  info.WriteI32(b.Width());
  info.WriteI32(b.Height());  // bottom-up
  info.WriteU16(1);
  info.WriteU16(24);
  info.WriteU32(0);  // BI_RGB
  info.WriteU32(static_cast<std::uint32_t>(stride * b.Height()));
  info.WriteI32(3780);  // 96 per inch
  info.WriteI32(3780);
  info.WriteU32(0);
  info.WriteU32(0);
  std::string bits(static_cast<std::size_t>(stride * b.Height()), '\0');
  for (int y = 0; y < b.Height(); ++y) {
    // The DIB stores the bottom row first, so image row y goes to DIB row Height - 1 - y; padding
    // bytes stay zero.
    char* row = bits.data() + (b.Height() - 1 - y) * stride;
    for (int x = 0; x < b.Width(); ++x) {
      const std::uint32_t p = b.Pixel(x, y);
      row[x * 3] = static_cast<char>(p & 0xFF);
      row[x * 3 + 1] = static_cast<char>((p >> 8) & 0xFF);
      row[x * 3 + 2] = static_cast<char>((p >> 16) & 0xFF);
    }
  }
  return {info.TakeBytes(), std::move(bits)};
}

Bitmap fromDib(std::string_view info, std::string_view bits) {
  const std::uint32_t headerSize = le32(info, 0);
  if (headerSize < 12 || !fits(info, 0, headerSize)) throw ImageError(msg::badBitmap("intestazione troncata"));
  // A 12-byte core header has 16-bit width and height fields and no compression or colour-count
  // fields.
  const bool core = headerSize == 12;
  const std::int64_t width = core ? le16(info, 4) : lei32(info, 4);
  const std::int64_t rawHeight = core ? lei16(info, 6) : lei32(info, 8);
  const int bitCount = core ? le16(info, 10) : le16(info, 14);
  const std::uint32_t compression = core ? 0 : le32(info, 16);
  // A negative height marks a top-down DIB; its magnitude is the row count.
  const std::int64_t height = rawHeight < 0 ? -rawHeight : rawHeight;
  if (!rasterSizeAllowed(static_cast<double>(width), static_cast<double>(height)))
    throw ImageError(msg::badBitmap("dimensioni non ammesse"));
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
    throw ImageError(msg::badBitmap("profondità di colore " + std::to_string(bitCount)));
  if (compression != 0 && compression != 3)
    throw ImageError(msg::badBitmap("compressione non supportata"));

  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    const std::uint32_t entry = core ? 3 : 4;
    std::uint64_t count = core ? 0 : le32(info, 32);
    // A colour count of 0, or one above what the depth can index, means the full table: 2, 16 or
    // 256 entries.
    if (count == 0 || count > (1u << bitCount)) count = 1u << bitCount;
    const std::uint64_t available = (info.size() - headerSize) / entry;
    count = std::min(count, available);  // a short table leaves the rest black
    for (std::uint64_t i = 0; i < count; ++i) {
      const auto at = headerSize + i * entry;
      palette.push_back(argb(static_cast<unsigned char>(info[at + 2]), static_cast<unsigned char>(info[at + 1]),
                             static_cast<unsigned char>(info[at])));
    }
  }
  // Without bit fields, 16-bit pixels are 5-5-5 and 32-bit pixels 8-8-8.
  BitField red(0x7C00), green(0x03E0), blue(0x001F);
  if (bitCount == 32) red = BitField(0xFF0000), green = BitField(0xFF00), blue = BitField(0xFF);
  if (compression == 3) {
    if (bitCount != 16 && bitCount != 32) throw ImageError(msg::badBitmap("maschere di bit su profondità errata"));
    // Headers of 52 bytes or more hold the masks at offset 40; a shorter header has them right
    // after it.
    const std::uint64_t at = headerSize >= 52 ? 40 : headerSize;
    if (!fits(info, at, 12)) throw ImageError(msg::badBitmap("maschere di bit mancanti"));
    red = BitField(le32(info, at)), green = BitField(le32(info, at + 4)), blue = BitField(le32(info, at + 8));
  }

  const std::int64_t stride = strideOf(static_cast<int>(width), bitCount);
  // Every row the loop reads must lie inside bits; this check is what lets the row pointers below
  // go unchecked.
  if (static_cast<std::int64_t>(bits.size()) < stride * height)
    throw ImageError(msg::badBitmap("dati dei pixel troppo corti"));

  Bitmap b(static_cast<int>(width), static_cast<int>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    // Bottom-up data is read from its last row for y = 0, so the bitmap in memory is top-down
    // either way.
    const std::int64_t srcRow = rawHeight < 0 ? y : height - 1 - y;
    const auto* row = reinterpret_cast<const unsigned char*>(bits.data() + srcRow * stride);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t p = 0xFF000000u;
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          const std::int64_t bitPos = x * bitCount;
          // Pixels fill each byte from the high bits: at 4 bits, x = 0 has shift 4 and x = 1 has
          // shift 0.
          const int shift = 8 - bitCount - static_cast<int>(bitPos % 8);
          const unsigned index = (row[bitPos / 8] >> shift) & ((1u << bitCount) - 1);
          if (index < palette.size()) p = palette[index];
          break;
        }
        case 16: {
          const std::uint32_t v = row[x * 2] | (row[x * 2 + 1] << 8);
          p = argb(red.extract(v), green.extract(v), blue.extract(v));
          break;
        }
        case 24:
          p = argb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
          break;
        case 32: {
          const std::uint32_t v = row[x * 4] | (row[x * 4 + 1] << 8) | (row[x * 4 + 2] << 16) |
                                  (static_cast<std::uint32_t>(row[x * 4 + 3]) << 24);
          p = argb(red.extract(v), green.extract(v), blue.extract(v));
          break;
        }
      }
      b.SetPixel(static_cast<int>(x), static_cast<int>(y), p);
    }
  }
  return b;
}

void Bitmap::LoadFromStream(Stream& s) {
  *this = Bitmap();
  const std::int64_t available = s.Remaining();
  if (available <= 0) return;
  if (available < 14 + 12) throw ImageError(msg::badBitmap("file troppo corto"));
  const std::string fileHeader = s.ReadBytes(14);
  if (le16(fileHeader, 0) != 0x4D42) throw ImageError(msg::badBitmap("manca la firma BM"));
  std::int64_t size = le32(fileHeader, 2);
  // Some writers leave the size 0; then the bitmap is the rest of the stream.
  if (size == 0) size = available;
  if (size < 14 + 12 || size > available) throw ImageError(msg::badBitmap("dimensione del file errata"));
  const std::string rest = s.ReadBytes(static_cast<std::size_t>(size - 14));
  // The pixel offset counts from the start of the file, while rest starts after the 14-byte file
  // header.
  const std::int64_t bitsAt = static_cast<std::int64_t>(le32(fileHeader, 10)) - 14;
  const std::uint32_t headerSize = le32(rest, 0);
  // Pixels must start after the info header and within the data read, so info and bits become two
  // non-overlapping slices.
  if (bitsAt < headerSize || bitsAt > static_cast<std::int64_t>(rest.size()))
    throw ImageError(msg::badBitmap("posizione dei pixel errata"));
  const std::string_view all(rest);
  *this = fromDib(all.substr(0, bitsAt), all.substr(bitsAt));
}

void Bitmap::SaveToStream(Stream& s) const {
  if (Empty()) return;
  const Dib dib = toDib(*this);
  s.WriteU16(0x4D42);
  s.WriteU32(static_cast<std::uint32_t>(14 + dib.Info.size() + dib.Bits.size()));
  // Both reserved 16-bit fields as one zero word, then the pixel offset, just past both headers.
  s.WriteU32(0);
  s.WriteU32(static_cast<std::uint32_t>(14 + dib.Info.size()));
  s.WriteBytes(dib.Info);
  s.WriteBytes(dib.Bits);
}

void Bitmap::Draw(Canvas& c, const Rect& r) const { c.StretchDraw(r, *this); }

}  // namespace bevaro
