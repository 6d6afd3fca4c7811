/*
 * Loads an icon file from a stream. It reads the directory and its entries, then the bytes up to
 * the furthest entry's end. It picks the largest entry in bitmap form and decodes it into an
 * opaque bitmap, with masked or translucent pixels blended onto white. The raw file bytes are kept
 * together with the decoded pixels.
 */
#include "graphics/icon.h"

#include "graphics/bytes.h"
#include "graphics/messages.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

// The directory is 6 bytes (reserved, type, count), followed by one 16-byte entry per image.
constexpr std::uint64_t kDirSize = 6, kEntrySize = 16;

/// The image of one entry: the colour bitmap, then the one-bit mask, both
/// under a header that counts the two heights together.
Bitmap entryImage(std::string_view dib) {
  const std::uint32_t headerSize = le32(dib, 0);
  if (headerSize < 40 || !fits(dib, 0, headerSize)) throw ImageError(msg::badIcon("intestazione troncata"));
  const std::int32_t width = lei32(dib, 4);
  // The stored height counts the colour rows and the mask rows together.
  const std::int32_t height = lei32(dib, 8) / 2;
  const int bitCount = le16(dib, 14);
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024)
    throw ImageError(msg::badIcon("dimensioni non ammesse"));
  std::uint64_t colors = le32(dib, 32);
  // A palette count of zero, or one larger than the bit depth allows, means the full 2^bitCount
  // colours. Deeper images have no palette.
  if (bitCount <= 8 && (colors == 0 || colors > (1u << bitCount))) colors = 1u << bitCount;
  if (bitCount > 8) colors = 0;
  const std::uint64_t infoSize = headerSize + colors * 4;
  // Rows are padded to 32 bits. For example, width 16 gives 8-byte colour rows at 4 bits and
  // 4-byte mask rows at 1 bit.
  const std::uint64_t colorStride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
  const std::uint64_t maskStride = (std::uint64_t(width) + 31) / 32 * 4;
  // The mask follows the colour rows directly; only the colour part is required to fit.
  const std::uint64_t maskAt = infoSize + colorStride * height;
  if (!fits(dib, infoSize, colorStride * height)) throw ImageError(msg::badIcon("dati dei pixel troppo corti"));

  // The colour part alone is an ordinary bitmap of half the stored height.
  std::string info(dib.substr(0, infoSize));
  // Writes the halved height into the header copy (offset 8, little-endian), so that fromDib
  // decodes only the colour rows.
  for (int i = 0; i < 4; ++i) info[8 + i] = static_cast<char>((static_cast<std::uint32_t>(height) >> (8 * i)) & 0xFF);
  Bitmap colour = fromDib(info, dib.substr(infoSize, colorStride * height));

  const bool hasMask = fits(dib, maskAt, maskStride * height);
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = colour.Pixel(x, y);
      // Rows are stored bottom-up, so picture row y reads mask row height-1-y.
      const std::uint64_t row = maskAt + maskStride * (height - 1 - y);
      // One bit per pixel, most significant bit first; a set bit makes the pixel transparent.
      const bool transparent = hasMask && ((static_cast<unsigned char>(dib[row + x / 8]) >> (7 - x % 8)) & 1);
      std::uint32_t alpha = bitCount == 32 ? (p >> 24) : 255;
      if (bitCount == 32 && alpha == 0 && !transparent) alpha = 255;  // no alpha in the data: the mask decides
      if (transparent) alpha = 0;
      const auto blend = [&](int shift) {
        const std::uint32_t c = (p >> shift) & 0xFF;
        // Blends onto white. For example, channel 0 at alpha 128 gives (0 + 255*127) / 255 = 127.
        return (c * alpha + 255 * (255 - alpha)) / 255;
      };
      out.SetPixel(x, y, 0xFF000000u | (blend(16) << 16) | (blend(8) << 8) | blend(0));
    }
  return out;
}

}  // namespace

void Icon::LoadFromStream(Stream& s) {
  Reset();
  // An exhausted stream leaves the icon empty.
  if (s.Remaining() <= 0) return;
  const std::int64_t start = s.Position();
  const std::string dir = s.ReadBytes(static_cast<std::size_t>(std::min<std::int64_t>(s.Remaining(), kDirSize)));
  if (dir.size() < kDirSize || le16(dir, 0) != 0 || le16(dir, 2) != 1)
    throw ImageError(msg::badIcon("manca l'intestazione di un'icona"));
  const std::uint16_t count = le16(dir, 4);
  if (count == 0) throw ImageError(msg::badIcon("nessuna immagine"));
  if (s.Remaining() < static_cast<std::int64_t>(count * kEntrySize)) throw ImageError(msg::badIcon("elenco troncato"));
  const std::string entries = s.ReadBytes(count * kEntrySize);
  // Entry offsets count from the directory's start. The data read runs to the furthest offset plus
  // size among all entries.
  std::uint64_t end = kDirSize + count * kEntrySize;
  for (std::uint16_t i = 0; i < count; ++i)
    end = std::max<std::uint64_t>(end, std::uint64_t{le32(entries, i * kEntrySize + 12)} + le32(entries, i * kEntrySize + 8));
  if (end - kDirSize - count * kEntrySize > static_cast<std::uint64_t>(s.Remaining()))
    throw ImageError(msg::badIcon("file troncato"));
  // The bytes are joined back from the directory onwards, so entry offsets index straight into
  // data.
  std::string data = dir + entries + s.ReadBytes(end - kDirSize - count * kEntrySize);

  // The largest entry in bitmap form; entries stored as PNG are passed over.
  int best = -1;
  std::uint64_t bestArea = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::uint32_t size = le32(entries, i * kEntrySize + 8), at = le32(entries, i * kEntrySize + 12);
    // Entries outside the data, shorter than a bitmap header, or starting with the PNG signature
    // are skipped.
    if (!fits(data, at, size) || size < 40 || le32(data, at) == 0x474E5089) continue;
    // A stored width or height of 0 means 256.
    const std::uint64_t w = entries[i * kEntrySize] ? static_cast<unsigned char>(entries[i * kEntrySize]) : 256;
    const std::uint64_t h = entries[i * kEntrySize + 1] ? static_cast<unsigned char>(entries[i * kEntrySize + 1]) : 256;
    // Only a strictly larger area replaces the choice, so among equal sizes the first entry wins.
    if (w * h > bestArea) best = i, bestArea = w * h;
  }
  if (best < 0) {
    // Only this failure rewinds the stream to where the icon began.
    s.Seek(start);
    throw ImageError(msg::badIcon("nessuna immagine in forma di bitmap"));
  }
  const std::uint32_t size = le32(entries, best * kEntrySize + 8), at = le32(entries, best * kEntrySize + 12);
  Bitmap pixels = entryImage(std::string_view(data).substr(at, size));
  Set(std::move(data), std::move(pixels));
}

}  // namespace bevaro
