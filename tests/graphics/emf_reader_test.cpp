// Reading metafiles of any origin: the framing is checked and a damaged file
// is refused with a message that says where; the walk's helpers never read
// outside a record.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "graphics/emf_reader.h"
#include "graphics/emf_rules.h"
#include "graphics/emf_validation.h"
#include "graphics/emf_test_builder.h"
#include "graphics/image_error.h"
#include "graphics/metafile.h"

namespace bevaro {
namespace {

using test::EmfBuilder;

// The builder's 88-byte header is followed by SetTextColor at offset 88 (12 bytes), SaveDC at 100
// (8 bytes) and the 20-byte EOF at 108, making 128 bytes and four records.
std::string sample() {
  return EmfBuilder(100, 50).Add(emf::SetTextColor, {0x0000FF}).Add(emf::SaveDC, {}).Bytes();
}

// This writes v little-endian at byte offset at. The caller must keep at + 4 within the string.
void put32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A refused file yields the ImageError text and an accepted one yields "(accettato)", so each case
// compares a single string. Any other exception passes through.
std::string refusal(const std::string& bytes) {
  try {
    readEmfRecords(bytes);
  } catch (const ImageError& e) {
    return e.what();
  }
  return "(accettato)";
}

TEST(EmfReader, WalksEveryRecordToEof) {
  const std::string bytes = sample();
  const auto records = readEmfRecords(bytes);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].Type, emf::Header);
  EXPECT_EQ(records[1].Type, emf::SetTextColor);
  // The first record after the header starts right after the builder's 88-byte header.
  EXPECT_EQ(records[1].Offset, 88u);
  EXPECT_EQ(records[3].Type, emf::Eof);
  Metafile m;
  m.SetBytes(bytes);
  // The frame is stored in hundredths of a millimetre, 100 × 2540 / 96 = 2645, and it reads back
  // as 100 pixels.
  EXPECT_EQ(m.Width(), 100);
  EXPECT_EQ(m.Height(), 50);
}

// Name labels the generated test, Apply damages a copy of sample() in place, and Message is the
// expected refusal.
struct Damage {
  const char* Name;
  std::function<void(std::string&)> Apply;
  const char* Message;
};

class DamagedMetafile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedMetafile, IsRefusedWithWhereAndWhy) {
  std::string bytes = sample();
  GetParam().Apply(bytes);
  EXPECT_EQ(refusal(bytes), GetParam().Message);
  Metafile m;
  // Metafile must refuse the same bytes and stay empty, so no partly read picture is kept.
  EXPECT_THROW(m.SetBytes(bytes), ImageError);
  EXPECT_TRUE(m.Empty());
}

// Within the header, offset 4 is its size, 40 the signature, 48 the declared length and 52 the
// record count. 88 + 4 is the size field of the first record after the header, and size - 20 is
// the type of the final 20-byte EOF record. Cutting 8 bytes leaves the declared 128 longer than
// the data. A declared length of size - 2 is 126, which is not a multiple of four.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedMetafile,
    testing::Values(
        Damage{"Truncated", [](std::string& b) { b.resize(b.size() - 8); },
               "Metafile non valido: file troncato."},
        Damage{"ShorterThanAHeader", [](std::string& b) { b.resize(40); },
               "Metafile non valido: intestazione troncata."},
        Damage{"WrongSignature", [](std::string& b) { b[40] = 'X'; }, "Metafile non valido: firma errata."},
        Damage{"NoHeaderFirst", [](std::string& b) { b[0] = 2; },
               "Metafile non valido: il primo record non \xE8 l'intestazione."},
        Damage{"SizeNotAMultipleOfFour", [](std::string& b) { put32(b, 88 + 4, 14); },
               "Metafile non valido: record all'offset 88: dimensione 14."},
        Damage{"SizeZero", [](std::string& b) { put32(b, 88 + 4, 0); },
               "Metafile non valido: record all'offset 88: dimensione 0."},
        Damage{"RecordPastTheEnd", [](std::string& b) { put32(b, 88 + 4, 4096); },
               "Metafile non valido: record all'offset 88: oltre la fine del file."},
        Damage{"NoEof", [](std::string& b) { b[b.size() - 20] = emf::SaveDC; },
               "Metafile non valido: manca il record di fine."},
        Damage{"LengthNotAMultipleOfFour", [](std::string& b) { put32(b, 48, static_cast<std::uint32_t>(b.size() - 2)); },
               "Metafile non valido: lunghezza dichiarata errata."},
        Damage{"HeaderSizeBeyondTheFile", [](std::string& b) { put32(b, 4, 1u << 20); },
               "Metafile non valido: dimensione dell'intestazione errata."}),
    [](const auto& info) { return std::string(info.param.Name); });

// A header as LibreOffice writes it: a reference device whose millimetre size
// is rounded, and the exact micrometre size beside it.
std::string headerWithMicrometers(int frameRight, int frameBottom, EmfSize device, EmfSize millimeters,
                                  EmfSize micrometers) {
  // The header is 108 bytes: the 88-byte base form plus pixel-format and OpenGL fields (12 bytes)
  // and the micrometre size (8 bytes).
  MemoryStream out;
  out.WriteU32(emf::Header);
  out.WriteU32(108);
  for (int v : {0, 0, 0, 0}) out.WriteI32(v);  // bounds: nothing drawn
  for (int v : {0, 0, frameRight, frameBottom}) out.WriteI32(v);
  out.WriteU32(emf::kSignature);
  out.WriteU32(0x10000);
  // The declared length covers this header plus the 20-byte EOF record written at the end.
  out.WriteU32(108 + 20);
  out.WriteU32(2);
  out.WriteU16(1);
  out.WriteU16(0);
  for (int i = 0; i < 3; ++i) out.WriteU32(0);
  for (int v : {device.Cx, device.Cy, millimeters.Cx, millimeters.Cy}) out.WriteI32(v);
  for (int i = 0; i < 3; ++i) out.WriteU32(0);  // no pixel format, no OpenGL
  out.WriteI32(micrometers.Cx);
  out.WriteI32(micrometers.Cy);
  // This EOF record has type, size 20, no palette entries, a palette offset of 16 and a final size
  // of 20.
  for (std::uint32_t v : {std::uint32_t(emf::Eof), 20u, 0u, 16u, 20u}) out.WriteU32(v);
  return out.TakeBytes();
}

TEST(EmfReader, APicturesSizeIsItsFramesSizeByOneRuleForDeviceAndLayout) {
  // 279 x 219 pixels at 96 per inch, on a device of exactly 96 per inch whose
  // millimetre size is written 2 % small.
  Metafile m;
  // The frame is 279 × 2540 / 96 = 7381 hundredths of a millimetre, or 73.81 mm. Through the
  // micrometre size, 73.81 / 338.667 × 1280 is about 278.97, and the test expects 279. The
  // millimetre size would give 73.81 / 332 × 1280, about 284.6. The height works the same way,
  // coming to about 218.98.
  m.SetBytes(headerWithMicrometers(279 * 2540 / 96, 219 * 2540 / 96, {1280, 1024}, {332, 265}, {338667, 270933}));
  EXPECT_EQ(m.Width(), 279);
  EXPECT_EQ(m.Height(), 219);
  // Without the micrometre size the millimetre size is the rule for both.
  Metafile older;
  // The builder writes only the 88-byte header, with the millimetre size alone.
  older.SetBytes(test::EmfBuilder(279, 219).Bytes());
  EXPECT_EQ(older.Width(), 279);
  EXPECT_EQ(older.Height(), 219);
}

TEST(EmfReader, BytesAfterTheDeclaredLengthAreNotPartOfIt) {
  Metafile m;
  // The 12 extra bytes lie past the declared length of 128 and do not appear in Bytes().
  m.SetBytes(sample() + std::string(12, 'x'));
  EXPECT_EQ(m.Bytes(), sample());
}

TEST(EmfReader, TextWhoseStringLiesOutsideTheRecordIsNotRead) {
  // EXTTEXTOUTW with 2 characters: the string offset points past the record.
  std::string bytes = EmfBuilder(100, 50)
                          .Add(emf::ExtTextOutW, {0, 0, 99, 49, 1, 0, 0, 10, 10, 2, 4000, 0, 0, 0, -1, -1, 0, 0x00620061})
                          .Bytes();
  const auto records = readEmfRecords(bytes);
  EXPECT_FALSE(emfText(records[1]).has_value());
  // With the offset mended the same record reads "ab".
  put32(bytes, 88 + 48, 76);
  const auto text = emfText(readEmfRecords(bytes)[1]);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->Text, u"ab");
  // The Dx offset field is 0, and Dx comes back empty.
  EXPECT_TRUE(text->Dx.empty());

  // An ANSI record with no characters reads as empty text wherever its offset points.
  const std::string empty = EmfBuilder(100, 50)
                                .Add(emf::ExtTextOutA, {0, 0, 99, 49, 1, 0, 0, 10, 10, 0, 4000, 0, 0, 0, -1, -1, 0})
                                .Bytes();
  const auto none = emfText(readEmfRecords(empty)[1]);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->Text.empty());
}

// CreatePen makes handle 1 with width 7. Creating a pen does not select it, so the width stays 1
// until SelectObject.
TEST(EmfReader, TrackerFollowsPenWidthThroughSaveAndRestore) {
  const std::string bytes = EmfBuilder(100, 50)
                                .Add(emf::CreatePen, {1, 0, 7, 0, 0})
                                .Add(emf::SaveDC, {})
                                .Add(emf::SelectObject, {1})
                                .Add(emf::RestoreDC, {-1})
                                .Add(emf::SelectObject, {1})
                                .Add(emf::SelectObject, {static_cast<std::int64_t>(emf::kStockFlag | emf::BlackPen)})
                                .Add(emf::RestoreDC, {5})  // no such level: ignored
                                .Add(emf::SelectObject, {70000})  // outside any table: ignored
                                .Bytes();
  EmfObjectTracker t;
  std::vector<int> widths;
  for (const EmfRecord& r : readEmfRecords(bytes)) {
    t.Apply(r);
    widths.push_back(t.PenWidth());
  }
  // The widths are, in order: header, create, save, select (7), restore, select (7), stock black
  // pen, ignored restore, ignored select, EOF.
  EXPECT_EQ(widths, (std::vector<int>{1, 1, 1, 7, 1, 7, 1, 1, 1, 1}));
}

TEST(EmfReader, BoundsOfRecordsWithoutABoundsField) {
  const std::string bytes = EmfBuilder(100, 50)
                                .Add(emf::Rectangle, {10, 20, 30, 40})
                                .Add(emf::SetPixelV, {5, 6, 0})
                                .Add(emf::AngleArc, {50, 25, 10, 0, 0})
                                .Add(emf::SetTextColor, {0})
                                .Add(emf::AngleArc, {INT32_MAX, INT32_MIN, 0xFFFFFFFF, 0, 0})  // found by fuzzing
                                .Bytes();
  // r[0] is the header, so the added records start at r[1].
  const auto r = readEmfRecords(bytes);
  EXPECT_EQ(emfDrawingBounds(r[1]), (Rect{10, 20, 30, 40}));
  EXPECT_EQ(emfDrawingBounds(r[2]), (Rect{5, 6, 5, 6}));
  // The AngleArc centre is (50, 25) with radius 10, giving the box 40 to 60 by 15 to 35.
  EXPECT_EQ(emfDrawingBounds(r[3]), (Rect{40, 15, 60, 35}));
  EXPECT_FALSE(emfDrawingBounds(r[4]).has_value());
  // Extreme centre and radius values clamp the box to the int32 range.
  EXPECT_EQ(emfDrawingBounds(r[5]), (Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));  // held within integers
}

TEST(EmfReader, PointRecordsInBothWidths) {
  const std::string bytes =
      EmfBuilder(100, 50)
          .Add(emf::Polygon, {0, 0, 0, 0, 2, -70000, 5, 70000, 6})                        // 32-bit points
          .Add(emf::Polyline16, {0, 0, 0, 0, 2, test::xy16(-3, 4), test::xy16(32767, -32768)})  // 16-bit points
          .Add(emf::PolyPolygon16, {0, 0, 0, 0, 2, 3, 1, 2, test::xy16(1, 1), test::xy16(2, 2), test::xy16(3, 3)})
          .Add(emf::PolyPolyline, {0, 0, 0, 0, 2, 3, 1, 3, 1, 1, 2, 2, 3, 3})  // counts say 1 + 3 of 3 points
          .Add(emf::Polygon, {0, 0, 0, 0, 3, 1, 1, 2, 2})                      // 3 points promised, 2 there
          .Bytes();
  // In each poly record the four bounds fields come first, then the counts, then the points.
  const auto r = readEmfRecords(bytes);
  using Figures = std::vector<std::vector<Point>>;
  EXPECT_EQ(emfPolyFigures(r[1]), (Figures{{{-70000, 5}, {70000, 6}}}));
  EXPECT_EQ(emfPolyFigures(r[2]), (Figures{{{-3, 4}, {32767, -32768}}}));
  // The counts 1 and 2 split the three points into two figures.
  EXPECT_EQ(emfPolyFigures(r[3]), (Figures{{{1, 1}}, {{2, 2}, {3, 3}}}));
  // The per-figure counts add up to 4, but the total says 3, so no figures are given.
  EXPECT_FALSE(emfPolyFigures(r[4]).has_value());
  EXPECT_FALSE(emfPolyFigures(r[5]).has_value());
  // emfPolyShape describes a record type without reading any record.
  EXPECT_TRUE(emfPolyShape(emf::PolyBezierTo16)->FromPosition);
  EXPECT_FALSE(emfPolyShape(emf::Polyline)->Bezier);  // 32-bit lines are lines
}

TEST(EmfReader, RestoreLevelsAndStockObjects) {
  // A negative level counts back from the current depth: from 3, -1 gives 2. Levels below 1, past
  // the depth, or beyond the depth counting back, give nullopt.
  EXPECT_EQ(emf::restoredDepth(-1, 3), 2u);
  EXPECT_EQ(emf::restoredDepth(1, 3), 0u);   // back to the state the first save kept
  EXPECT_EQ(emf::restoredDepth(-3, 3), 0u);
  EXPECT_EQ(emf::restoredDepth(-4, 3), std::nullopt);
  EXPECT_EQ(emf::restoredDepth(4, 3), std::nullopt);
  EXPECT_EQ(emf::restoredDepth(0, 3), std::nullopt);
  EXPECT_EQ(emf::restoredDepth(INT32_MIN, 3), std::nullopt);
  // stockHandle sets kStockFlag on a stock number, and stockObject resolves only flagged handles
  // that name a known stock object.
  EXPECT_EQ(emf::stockObject(emf::stockHandle(emf::NullPen))->Style, emf::PsNull);
  EXPECT_EQ(emf::stockObject(emf::stockHandle(emf::DkGrayBrush))->Color, 0x404040u);
  EXPECT_EQ(emf::stockObject(emf::stockHandle(emf::DefaultGuiFont))->Kind, emf::StockKind::Font);
  EXPECT_FALSE(emf::stockObject(emf::kStockFlag | 9).has_value());  // no stock object has number 9
  EXPECT_FALSE(emf::stockObject(3).has_value());                    // a table index
}

// Name labels the test, Bytes builds the file on demand, and Problem is the expected first
// finding.
struct StrictCase {
  const char* Name;
  std::function<std::string()> Bytes;
  const char* Problem;  // the first one found; empty for a sound file
};

class StrictReading : public testing::TestWithParam<StrictCase> {};

TEST_P(StrictReading, FindsWhatTheTolerantReaderPassesOver) {
  const std::vector<std::string> problems = emfProblems(GetParam().Bytes());
  if (std::string(GetParam().Problem).empty()) {
    // The streamed front() runs only when the expectation fails, which is when the list is
    // non-empty.
    EXPECT_TRUE(problems.empty()) << problems.front();
  } else {
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), GetParam().Problem);
  }
}

// emfProblems checks what readEmfRecords lets through. It catches a count at offset 52 that
// disagrees with the four records, bytes past the declared length, and pen index 64 against the
// builder's 64 handles. It also catches a select of a never-created handle, a restore with no
// save, a Polygon holding more points than its count of 1, and a SaveDC with one extra field. A
// file the tolerant reader refuses is reported with that reader's message.
INSTANTIATE_TEST_SUITE_P(
    Faults, StrictReading,
    testing::Values(
        StrictCase{"Sound", [] { return sample(); }, ""},
        StrictCase{"RecordsMiscounted",
                   [] {
                     std::string b = sample();
                     // Offset 52 is the header's record count, set here to 9 while sample() has 4
                     // records.
                     put32(b, 52, 9);
                     return b;
                   },
                   "Metafile non valido: record all'offset 0: il numero di record dichiarato è errato."},
        StrictCase{"BytesAfterTheEnd", [] { return sample() + std::string(8, '\0'); },
                   "Metafile non valido: record all'offset 0: la lunghezza dichiarata non è quella del file."},
        StrictCase{"ObjectBeyondHandles",
                   [] { return EmfBuilder(10, 10).Add(emf::CreatePen, {64, 0, 1, 0, 0}).Bytes(); },
                   "Metafile non valido: record all'offset 88: oggetto fuori dalla tabella."},
        StrictCase{"SelectedNeverCreated", [] { return EmfBuilder(10, 10).Add(emf::SelectObject, {3}).Bytes(); },
                   "Metafile non valido: record all'offset 88: oggetto mai creato."},
        StrictCase{"RestoreWithoutSave", [] { return EmfBuilder(10, 10).Add(emf::RestoreDC, {-1}).Bytes(); },
                   "Metafile non valido: record all'offset 88: livello salvato inesistente."},
        StrictCase{"PointsBeyondTheirCount",
                   [] { return EmfBuilder(10, 10).Add(emf::Polygon, {0, 0, 0, 0, 1, 1, 1, 2, 2}).Bytes(); },
                   "Metafile non valido: record all'offset 88: punti fuori dal record."},
        StrictCase{"FixedRecordTooLong", [] { return EmfBuilder(10, 10).Add(emf::SaveDC, {0}).Bytes(); },
                   "Metafile non valido: record all'offset 88: dimensione errata per il tipo 33."},
        StrictCase{"BitsShorterThanTheRows",
                   [] {
                     // The sizes and offsets in these StretchDIBits fields call for more bitmap
                     // bytes than the record carries.
                     return EmfBuilder(10, 10)
                         .Add(emf::StretchDIBits, {0, 0, 1, 1, 0, 0, 0, 0, 2, 2, 80, 40, 120, 4, 0, emf::SrcCopy, 2, 2,
                                                   40, 2, 2, 0x00180001, 0, 0, 0, 0, 0, 0, 0})
                         .Bytes();
                   },
                   "Metafile non valido: record all'offset 88: bitmap fuori dal record."},
        StrictCase{"Refused", [] { return sample().substr(0, 60); },
                   "Metafile non valido: intestazione troncata."}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace bevaro
