// The picture kinds: bitmaps, JPEG, icons and metafiles in their own stream
// formats, and the refusal of data whose headers lie.

#include <gtest/gtest.h>

#include "graphics/bytes.h"
#include "graphics/icon.h"
#include "graphics/image_error.h"
#include "graphics/jpeg_image.h"
#include "graphics/metafile.h"
#include "graphics/picture.h"
#include "platform/stream.h"

namespace bevaro {
namespace {

// Fills each pixel as opaque alpha, red x*6 % 256, green y*8 % 256 and blue 0x80, so pixel (10, 5)
// holds red 60 and green 40, the values the JPEG test checks after lossy coding.
Bitmap sample(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, 0xFF000000u | ((x * 6 % 256) << 16) | ((y * 8 % 256) << 8) | 0x80);
  return b;
}

// Saves any graphic into a fresh memory stream and hands back exactly the bytes written.
std::string bytesOf(const Graphic& g) {
  MemoryStream s;
  g.SaveToStream(s);
  return s.TakeBytes();
}

// Builds a default G and loads it from the given bytes, so each test sees what a reader of a
// stored record would get.
template <class G>
G loaded(std::string bytes) {
  MemoryStream s(std::move(bytes));
  G g;
  g.LoadFromStream(s);
  return g;
}

// Only ImageError is caught and turned into its text; any other exception still fails the test,
// and a call that throws nothing yields a sentence no expected message matches.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ImageError& e) {
    return e.what();
  }
  return "(nessun errore)";
}

TEST(Bitmap, BmpRoundTripKeepsEveryPixel) {
  const Bitmap b = sample(5, 3);  // odd width: rows are padded
  const std::string bmp = bytesOf(b);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  // The four bytes at offset 2 are the file-size field of the BMP header, which must equal the
  // whole byte count.
  EXPECT_EQ(le32(bmp, 2), bmp.size());
  EXPECT_EQ(loaded<Bitmap>(bmp), b);
}

TEST(Bitmap, PaletteBitmapsAreDecoded) {
  // A 2 x 2 one-bit DIB, bottom-up: palette black and white, rows "10" and "01".
  std::string info(40, '\0');
  // Fills the 40-byte info header at its standard offsets: header size, width 2, height 2
  // (positive, so rows run bottom-up), one plane and one bit per pixel.
  info[0] = 40, info[4] = 2, info[8] = 2, info[12] = 1, info[14] = 1;
  info += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);
  // Each one-bit row is padded to four bytes; the top row's first byte 0x80 sets the bit of its
  // first pixel, which picks palette entry 1, so Pixel(0, 0) is white and Pixel(1, 0) black.
  const std::string bits("\x40\0\0\0\x80\0\0\0", 8);  // bottom row first
  const Bitmap b = fromDib(info, bits);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(b.Pixel(1, 0), 0xFF000000u);
  EXPECT_EQ(b.Pixel(1, 1), 0xFFFFFFFFu);
}

// Name labels the test instance, Damage edits a valid BMP in place and Message is the exact error
// text the loader must raise.
struct LyingBitmap {
  const char* Name;
  std::function<void(std::string&)> Damage;
  const char* Message;
};

class BitmapWhoseHeaderLies : public testing::TestWithParam<LyingBitmap> {};

TEST_P(BitmapWhoseHeaderLies, IsRefusedWithItsReason) {
  std::string bmp = bytesOf(sample(5, 3));
  GetParam().Damage(bmp);
  EXPECT_EQ(messageOf([&] { loaded<Bitmap>(bmp); }), GetParam().Message);
}

// Writes v little-endian over four existing bytes, as every BMP and ICO header field is stored.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The damaged offsets follow the BMP header layout: 2 file size, 10 start of the pixels, 18 width,
// 22 height, 28 bit depth, 30 compression; each case breaks one rule of the 5 x 3 sample.
INSTANTIATE_TEST_SUITE_P(
    Damages, BitmapWhoseHeaderLies,
    testing::Values(
        LyingBitmap{"HugeWidth", [](std::string& b) { put32(b, 18, 0x7FFFFFFF); },
                    "Bitmap non valida: dimensioni non ammesse."},
        LyingBitmap{"TallerThanItsBits", [](std::string& b) { put32(b, 22, 3000); },
                    "Bitmap non valida: dati dei pixel troppo corti."},
        LyingBitmap{"OddDepth", [](std::string& b) { b[28] = 7; }, "Bitmap non valida: profondità di colore 7."},
        LyingBitmap{"RunLength", [](std::string& b) { b[30] = 1; }, "Bitmap non valida: compressione non supportata."},
        LyingBitmap{"BitsPastTheEnd", [](std::string& b) { put32(b, 10, 100000); },
                    "Bitmap non valida: posizione dei pixel errata."},
        LyingBitmap{"SizeBeyondTheData", [](std::string& b) { put32(b, 2, 100000); },
                    "Bitmap non valida: dimensione del file errata."},
        LyingBitmap{"Truncated", [](std::string& b) { b.resize(20); }, "Bitmap non valida: file troppo corto."},
        LyingBitmap{"NotABitmap", [](std::string& b) { b[0] = 'X'; }, "Bitmap non valida: manca la firma BM."}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(JpegImage, EncodesAndDecodesThroughItsOwnBytes) {
  const JpegImage j = JpegImage::fromBitmap(sample(40, 30), 95);
  EXPECT_EQ(j.Width(), 40);
  EXPECT_EQ(j.Height(), 30);
  const std::string data = bytesOf(j);
  EXPECT_EQ(data.substr(0, 2), "\xFF\xD8");
  const JpegImage back = loaded<JpegImage>(data);
  // Loading keeps the coded bytes, so saving does not re-encode and lose quality a second time.
  EXPECT_EQ(bytesOf(back), data);  // stored again exactly as loaded
  const std::uint32_t p = back.Pixels().Pixel(10, 5);
  // The tolerance of 8 allows for the lossy coding at quality 95 of the expected red 60 and green
  // 40.
  EXPECT_NEAR((p >> 16) & 0xFF, 10 * 6, 8);
  EXPECT_NEAR((p >> 8) & 0xFF, 5 * 8, 8);
}

TEST(JpegImage, GarbageIsRefusedAndACutImageStillLoads) {
  // rfind with position 0 only tests the prefix, since the rest of the text comes from the
  // decoder.
  EXPECT_EQ(messageOf([] { loaded<JpegImage>("non sono un JPEG"); }).rfind("Immagine JPEG non valida: ", 0), 0u);
  std::string cut = bytesOf(JpegImage::fromBitmap(sample(64, 64)));
  cut.resize(cut.size() / 2);  // libjpeg fills the missing rows, as viewers show them
  EXPECT_EQ(loaded<JpegImage>(cut).Width(), 64);
}

/// A 4 x 2 icon of 32 bits with its mask: the pixel at (0, 0) is masked out.
std::string tinyIcon() {
  MemoryStream s;
  s.WriteU16(0), s.WriteU16(1), s.WriteU16(1);  // reserved, icon, one entry
  // The image holds the 40-byte header, 4 x 2 pixels of four bytes and a mask of two rows, each
  // row padded to four bytes.
  const std::uint32_t size = 40 + 4 * 2 * 4 + 4 * 2;
  s.WriteU8(4), s.WriteU8(2), s.WriteU8(0), s.WriteU8(0);  // width, height, colours
  // The image data starts at 22: the six-byte directory plus one sixteen-byte entry.
  s.WriteU16(1), s.WriteU16(32), s.WriteU32(size), s.WriteU32(22);
  s.WriteU32(40), s.WriteI32(4), s.WriteI32(4);  // header; height counts colour and mask
  s.WriteU16(1), s.WriteU16(32);
  // Six zero words fill the rest of the 40-byte header after size, width, height, planes and
  // depth.
  for (int i = 0; i < 6; ++i) s.WriteU32(0);
  for (int i = 0; i < 8; ++i) s.WriteU32(0xFF0000FF);  // blue, opaque
  s.WriteU32(0);                                       // bottom mask row
  s.WriteU32(0x80);                                    // top row: first pixel masked
  return s.TakeBytes();
}

TEST(Icon, LaysItsTransparencyOnWhite) {
  const Icon icon = loaded<Icon>(tinyIcon());
  EXPECT_EQ(icon.Width(), 4);
  EXPECT_EQ(icon.Height(), 2);
  // The masked pixel is laid on white instead of keeping its colour.
  EXPECT_EQ(icon.Pixels().Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(icon.Pixels().Pixel(1, 0), 0xFF0000FFu);
  EXPECT_EQ(bytesOf(icon), tinyIcon());
}

TEST(Icon, DamagedFilesAreRefused) {
  std::string noEntries = tinyIcon();
  // Offset 4 is the directory's entry count.
  noEntries[4] = 0;
  EXPECT_EQ(messageOf([&] { loaded<Icon>(noEntries); }), "Icona non valida: nessuna immagine.");
  std::string pastTheEnd = tinyIcon();
  // Overwrites the entry's data-size field, eight bytes into the entry that starts at 6, with a
  // size far past the file.
  put32(pastTheEnd, 6 + 8, 1u << 30);
  EXPECT_EQ(messageOf([&] { loaded<Icon>(pastTheEnd); }), "Icona non valida: file troncato.");
  std::string huge = tinyIcon();
  // Offset 4 of the image header is its width, set to 1 << 20.
  put32(huge, 22 + 4, 1u << 20);
  EXPECT_EQ(messageOf([&] { loaded<Icon>(huge); }), "Icona non valida: dimensioni non ammesse.");
}

TEST(Picture, EveryKindHasAnEmptyGraphicThatStoresNothing) {
  for (int kind : {pkBitmap, pkMetafile, pkIcon, pkJpeg}) {
    auto g = createGraphic(kind);
    ASSERT_TRUE(g) << kind;
    EXPECT_EQ(g->Kind(), kind);
    EXPECT_TRUE(g->Empty());
    EXPECT_EQ(bytesOf(*g), "");
    MemoryStream nothing;
    // Loading an empty stream raises nothing and leaves the graphic empty.
    g->LoadFromStream(nothing);  // a record with no image bytes
    EXPECT_TRUE(g->Empty());
  }
  // pkNone and an unknown kind both give no graphic.
  EXPECT_EQ(createGraphic(pkNone), nullptr);
  EXPECT_EQ(createGraphic(5), nullptr);
}

TEST(Picture, AssignCopiesTheGraphic) {
  Picture a;
  EXPECT_EQ(a.Kind(), pkNone);
  a.SetGraphic(std::make_unique<Bitmap>(sample(3, 2)));
  Picture b = a;
  // Clearing a afterwards leaves b untouched, so the copy holds its own bitmap.
  a.SetGraphic(nullptr);
  EXPECT_EQ(b.Kind(), pkBitmap);
  EXPECT_EQ(b.Width(), 3);
  EXPECT_FALSE(b.Empty());
  EXPECT_TRUE(a.Empty());
}

}  // namespace
}  // namespace bevaro
