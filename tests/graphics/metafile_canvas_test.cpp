// The recording canvas writes standard metafiles: objects created once and
// deleted, text with the measured advances, bitmaps, clipping, save/restore.

#include <gtest/gtest.h>

#include <map>

#include "emf_support.h"
#include "graphics/font_metrics.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {
namespace {

using test::record;
using test::recordsOfType;

/// A page using every operation of the canvas, as objects draw them.
Metafile everyOperation() {
  // Records a page of 794 x 1123 pixels; the later tests each check one aspect of this same
  // recording.
  return record(794, 1123, [](Canvas& c) {
    c.Font.SetSize(10);
    c.Brush.Style = bsClear;
    c.TextOut(20, 20, "Totale € 1.234,50");
    // The text starts at the rectangle's left edge and is wider than its 60 pixels, so it must be
    // recorded as clipped.
    c.TextRect({20, 40, 80, 55}, 20, 40, "Testo tagliato dal rettangolo");
    c.Font.Style = fsBold | fsUnderline;
    c.Font.Color = clRed;
    c.TextOut(20, 60, "Grassetto");
    // The rotated record is later found by an escapement of 900, with weight 700 and underline
    // carried over from the bold, underlined font.
    c.Font = rotatedFont(c.Font);
    c.TextOut(400, 300, "Verticale");
    c.Pen.Width = 3;
    c.Pen.Color = clNavy;
    c.Rectangle(100, 100, 300, 200);
    c.MoveTo(100, 220);
    c.LineTo(300, 220);
    const Point pts[] = {{10, 300}, {50, 350}, {90, 300}};
    c.Polyline(pts);
    c.Polygon(pts);
    c.Ellipse(100, 300, 150, 340);
    c.Brush.Style = bsSolid;
    c.Brush.Color = clBtnFace;
    c.FillRect({400, 100, 500, 150});
    auto pattern = std::make_shared<Bitmap>(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) pattern->SetPixel(x, y, (x + y) % 2 ? 0xFFC0C0C0 : 0xFFFFFFFF);
    c.Brush.Style = bsPattern;
    c.Brush.Pattern = pattern;
    c.FillRect({400, 160, 500, 200});
    c.Save();
    c.IntersectClipRect({0, 400, 200, 500});
    // Resets the rotation so the clipped text and everything after it is written horizontally.
    c.Font.Escapement = c.Font.Orientation = 0;
    c.Brush.Style = bsSolid;
    c.Brush.Color = clYellow;
    c.TextOut(10, 410, "Sfondo giallo");
    Bitmap bitmap(5, 3);  // an odd width pads its rows
    bitmap.SetPixel(0, 0, 0xFFFF0000);
    c.StretchDraw({10, 430, 110, 490}, bitmap);
    c.Restore();
    Rect box{300, 400, 500, 460};
    // The CR LF pair splits the text into two lines, each centred in the box.
    c.DrawText("Due righe\r\ncentrate", box, dtCenter);
  });
}

TEST(MetafileCanvas, WritesAWellFormedMetafile) {
  const Metafile m = everyOperation();
  const std::vector<EmfRecord> records = readEmfRecords(m.Bytes());
  const EmfHeader h = readEmfHeader(m.Bytes());
  EXPECT_EQ(h.Bytes, m.Bytes().size());
  EXPECT_EQ(h.Records, records.size());
  EXPECT_EQ(records.back().Type, emf::Eof);
  EXPECT_EQ(m.Width(), 794);
  EXPECT_EQ(m.Height(), 1123);
  EXPECT_EQ(h.Frame.Right, 21008);  // 794 pixels at 96 per inch, in 0.01 mm
  // The leftmost drawing starts at x 10 and the rightmost fill ends before x 500, hence the limits
  // 10 and 499.
  EXPECT_LE(h.Bounds.Left, 10);     // everything drawn lies within the bounds
  EXPECT_GE(h.Bounds.Right, 499);
  EXPECT_LE(h.Bounds.Top, 20);
}

TEST(MetafileCanvas, EveryObjectIsCreatedOnceAndDeletedAtTheEnd) {
  const Metafile m = everyOperation();
  std::map<std::uint32_t, int> live;
  std::uint32_t highest = 0;
  for (const EmfRecord& r : readEmfRecords(m.Bytes())) {
    switch (r.Type) {
      case emf::CreatePen: case emf::CreateBrushIndirect: case emf::ExtCreateFontIndirectW:
      case emf::CreateDIBPatternBrushPt:
        // The object index sits at offset 8, after the record's type and size; post-increment
        // yields the earlier count, which must be 0.
        EXPECT_EQ(live[r.U32(8)]++, 0) << "index " << r.U32(8) << " created twice";
        highest = std::max(highest, r.U32(8));
        break;
      case emf::DeleteObject:
        EXPECT_EQ(live[r.U32(8)]--, 1) << "index " << r.U32(8) << " deleted while free";
        break;
      case emf::SelectObject:
        // Stock objects carry the flag bit and are never created in the metafile, so they have no
        // count to check.
        if (!(r.U32(8) & emf::kStockFlag)) {
          EXPECT_EQ(live[r.U32(8)], 1) << "selected a free index";
        }
        break;
    }
  }
  for (auto [index, count] : live) EXPECT_EQ(count, 0) << "index " << index << " left alive";
  // The header counts handles from the reserved index 0, so it is one more than the highest index
  // used.
  EXPECT_EQ(readEmfHeader(m.Bytes()).Handles, highest + 1);
}

TEST(MetafileCanvas, TextCarriesTheMeasuredAdvancesAndItsRectangle) {
  const Metafile m = everyOperation();
  const auto texts = recordsOfType(m, emf::ExtTextOutW);
  ASSERT_GE(texts.size(), 5u);
  const auto first = emfText(texts[0]);
  ASSERT_TRUE(first);
  EXPECT_EQ(fromUtf16(first->Text), "Totale € 1.234,50");
  // Index 7 follows the seven characters of "Totale ", space included.
  EXPECT_EQ(first->Text[7], u'\u20AC');  // the euro sign in Unicode
  EXPECT_EQ(first->Reference, (Point{20, 20}));
  Font f;
  f.SetSize(10);
  const FontMetrics& fm = FontMetrics::of(f);
  ASSERT_EQ(first->Dx.size(), first->Text.size());
  // Each advance must equal the measured width of the same character in a 10-point font, so
  // readers place the glyphs exactly as the canvas measured them.
  for (std::size_t i = 0; i < first->Dx.size(); ++i)
    EXPECT_EQ(first->Dx[i], fm.CharWidth(first->Text[i]));
  EXPECT_EQ(first->Options, 0u);

  const auto clipped = emfText(texts[1]);
  ASSERT_TRUE(clipped);
  EXPECT_EQ(clipped->Options, static_cast<std::uint32_t>(emf::EtoClipped));
  EXPECT_EQ(clipped->Rectangle, (Rect{20, 40, 80, 55}));
  // The bounds of a clipped run stay inside its rectangle.
  const auto bounds = emfDrawingBounds(texts[1]);
  ASSERT_TRUE(bounds);
  // The rectangle's right edge 80 is exclusive, so 79 is the last pixel a clipped run may reach.
  EXPECT_LE(bounds->Right, 79);
}

TEST(MetafileCanvas, RotatedFontIsRecordedWithEscapementAndOrientation) {
  const Metafile m = everyOperation();
  bool rotated = false;
  for (const EmfRecord& r : recordsOfType(m, emf::ExtCreateFontIndirectW)) {
    const EmfLogFont f = emfLogFont(r);
    EXPECT_EQ(fromUtf16(f.FaceName), "Arial");
    // Ten points at 96 pixels per inch give the character height of -13 pixels.
    EXPECT_EQ(f.Height, -13);
    // Escapement is in tenths of a degree, so 900 marks text turned by 90 degrees.
    if (f.Escapement == 900) {
      rotated = true;
      EXPECT_EQ(f.Orientation, 900);
      EXPECT_EQ(f.Weight, 700);
      EXPECT_TRUE(f.Underline);
    }
  }
  EXPECT_TRUE(rotated);
}

TEST(MetafileCanvas, ClipAndSaveRestoreAreBalanced) {
  const Metafile m = everyOperation();
  EXPECT_EQ(recordsOfType(m, emf::SaveDC).size(), recordsOfType(m, emf::RestoreDC).size());
  const auto clips = recordsOfType(m, emf::IntersectClipRect);
  ASSERT_EQ(clips.size(), 1u);
  // The rectangle follows the eight bytes of the record's type and size.
  EXPECT_EQ(clips[0].RectAt(8), (Rect{0, 400, 200, 500}));
}

TEST(MetafileCanvas, BitmapIsAStretchedDibWithHalftone) {
  const Metafile m = everyOperation();
  const auto blits = recordsOfType(m, emf::StretchDIBits);
  ASSERT_EQ(blits.size(), 1u);
  const EmfRecord& r = blits[0];
  // Offsets 72 and 76 hold the destination size, 100 x 60 from the rectangle {10, 430, 110, 490}.
  EXPECT_EQ(r.I32(72), 100);  // destination width and height
  EXPECT_EQ(r.I32(76), 60);
  // Offsets 48 and 52 give the position and size of the bitmap header, 56 and 60 those of the
  // pixels, both within the record.
  const Bitmap b = fromDib(r.Data.substr(r.U32(48), r.U32(52)), r.Data.substr(r.U32(56), r.U32(60)));
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.Pixel(0, 0), 0xFFFF0000u);
  const auto modes = recordsOfType(m, emf::SetStretchBltMode);
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].U32(8), static_cast<std::uint32_t>(smHalftone));
}

TEST(MetafileCanvas, EqualToolsAreNotCreatedAgain) {
  const Metafile m = record(100, 100, [](Canvas& c) {
    for (int i = 0; i < 10; ++i) {
      c.Pen.Color = i % 2 ? clRed : clBlack;
      c.Rectangle(i, i, i + 10, i + 10);
    }
  });
  // Each change of colour replaces the pen; nothing piles up: the brush and
  // at most two pens at a time, after the reserved index 0.
  EXPECT_EQ(recordsOfType(m, emf::CreatePen).size(), 10u);
  EXPECT_EQ(recordsOfType(m, emf::CreateBrushIndirect).size(), 1u);
  // Index 0 is reserved, then one brush and at most two pens, so the highest index is 3.
  EXPECT_EQ(readEmfHeader(m.Bytes()).Handles, 4);
}

TEST(MetafileCanvas, DrawTextBreaksLinesAndAligns) {
  Rect calc{0, 0, 60, 0};
  const Metafile m = record(200, 200, [&](Canvas& c) {
    // dtCalcRect only measures, growing calc downward to fit the wrapped lines within its width of
    // 60.
    c.DrawText("uno due tre quattro", calc, dtWordBreak | dtCalcRect);
    Rect box{0, 100, 200, 130};
    c.DrawText("centro", box, dtCenter | dtSingleLine | dtVCenter);
  });
  const int line = FontMetrics::of(Font{}).Metrics().Height;
  EXPECT_GT(calc.Bottom, line);  // wrapped onto more than one line
  EXPECT_LE(calc.Right, 60);
  const auto texts = recordsOfType(m, emf::ExtTextOutW);
  ASSERT_EQ(texts.size(), 1u);  // measuring draws nothing
  const auto t = emfText(texts[0]);
  // Centring subtracts the text width from the box width 200 and halves it with integer division.
  EXPECT_EQ(t->Reference.X, (200 - FontMetrics::of(Font{}).TextWidth("centro")) / 2);
  // The box is 30 pixels tall, so the line is placed half of the leftover height below its top.
  EXPECT_EQ(t->Reference.Y, 100 + (30 - line) / 2);
}

TEST(MetafileCanvas, EmbeddedMetafileKeepsItsObjectsApart) {
  const Metafile inner = record(100, 50, [](Canvas& c) {
    c.Pen.Color = clRed;
    c.Rectangle(0, 0, 100, 50);
    c.TextOut(5, 5, "dentro");
  });
  const Metafile outer = record(300, 300, [&](Canvas& c) {
    c.Pen.Color = clBlue;
    c.Rectangle(0, 0, 10, 10);
    c.StretchDraw(Rect{100, 100, 300, 200}, inner);
    c.Rectangle(20, 20, 30, 30);  // the blue pen is still ours
  });
  std::map<std::uint32_t, int> live;
  for (const EmfRecord& r : readEmfRecords(outer.Bytes())) {
    // Only the outer stream is read; every object it creates, including those of the embedded
    // drawing, must also be deleted in it.
    if (r.Type == emf::CreatePen || r.Type == emf::CreateBrushIndirect || r.Type == emf::ExtCreateFontIndirectW)
      ++live[r.U32(8)];
    if (r.Type == emf::DeleteObject) --live[r.U32(8)];
  }
  for (auto [index, count] : live) EXPECT_EQ(count, 0) << index;
  // The only text record is the inner drawing's "dentro", so its records are written into the
  // outer stream.
  EXPECT_EQ(recordsOfType(outer, emf::ExtTextOutW).size(), 1u);
  EXPECT_TRUE(test::isSound(outer));
}

TEST(MetafileCanvas, WhatWeWriteIsSound) {
  EXPECT_TRUE(test::isSound(everyOperation()));
  // An empty 10 x 10 recording must also be a sound metafile.
  EXPECT_TRUE(test::isSound(record(10, 10, [](Canvas&) {})));
}

TEST(Metafile, StreamRoundTripKeepsBytesAndSize) {
  const Metafile m = everyOperation();
  MemoryStream s;
  s.WriteU32(0xDEADBEEF);  // a metafile inside a larger stream, as pages are stored
  m.SaveToStream(s);
  s.WriteU32(0xCAFEBABE);
  // Position 4 skips the leading marker word so loading starts at the metafile's own bytes.
  s.Seek(4);
  Metafile back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.Bytes(), m.Bytes());
  EXPECT_EQ(back.Width(), 794);
  EXPECT_EQ(back.Height(), 1123);
  EXPECT_EQ(s.ReadU32(), 0xCAFEBABEu);  // exactly its own bytes were read
}

TEST(Metafile, ClearGivesTheDrawingsMemoryBack) {
  // A prepared page keeps its metafile object after its drawing went to a file;
  // a buffer kept per page made memory grow with the page count (issue 12).
  Metafile m = everyOperation();
  m.Clear();
  EXPECT_TRUE(m.Empty());
  // A capacity below 64 shows the buffer was released, not just emptied to size zero.
  EXPECT_LT(m.Bytes().capacity(), 64u);
}

TEST(Metafile, FileRoundTrip) {
  const Metafile m = everyOperation();
  // The file goes into the build directory, where the test may write.
  const std::string path = std::string(BEVARO_BINARY_DIR) + "/round_trip.emf";
  m.SaveToFile(path);
  Metafile back;
  back.LoadFromFile(path);
  // Equality compares the whole metafile loaded from disk with the one saved.
  EXPECT_EQ(back, m);
}

}  // namespace
}  // namespace bevaro
