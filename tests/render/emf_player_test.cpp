// Playback of single records: edges where GDI puts them, clipping undone by
// restore, mapping modes, the record hook, and damaged records left out.

#include <gtest/gtest.h>

#include <QPainter>
#include <functional>

#include "graphics/emf_test_builder.h"
#include "render/emf_player.h"
#include "render/gui_application.h"
#include "render/render_support.h"

namespace bevaro {
namespace {

using test::EmfBuilder;
using test::record;

constexpr QRgb White = 0xFFFFFFFF, Black = 0xFF000000;

QImage play(const std::string& bytes, int w, int h, const RecordHook& hook = {}) {
  ensureGuiApplication();
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  playMetafile(p, bytes, QRectF(0, 0, w, h), hook);
  return image;
}

QImage play(const Metafile& m, const RecordHook& hook = {}) { return play(m.Bytes(), m.Width(), m.Height(), hook); }

TEST(EmfPlayer, FillRectStaysInsideItsBounds) {
  const Metafile m = record(40, 30, [](Canvas& c) {
    c.Brush.Color = clBlack;
    c.FillRect({10, 5, 20, 10});
  });
  const QImage s = play(m);
  EXPECT_EQ(s.pixel(10, 5), Black);   // first pixel inside
  EXPECT_EQ(s.pixel(19, 9), Black);   // last pixel inside
  EXPECT_EQ(s.pixel(20, 7), White);   // one past the right edge
  EXPECT_EQ(s.pixel(15, 10), White);  // one past the bottom
  EXPECT_EQ(s.pixel(9, 7), White);
}

TEST(EmfPlayer, OnePixelOutlineLightsTheFirstAndLastPixelOfTheBox) {
  const Metafile m = record(40, 30, [](Canvas& c) {
    c.Brush.Style = bsClear;
    c.Rectangle(5, 5, 25, 15);
    c.MoveTo(5, 20);
    c.LineTo(25, 20);
  });
  const QImage s = play(m);
  EXPECT_EQ(s.pixel(5, 10), Black);
  EXPECT_EQ(s.pixel(24, 10), Black);
  EXPECT_EQ(s.pixel(25, 10), White);
  EXPECT_EQ(s.pixel(15, 14), Black);
  EXPECT_EQ(s.pixel(15, 10), White);  // the clear brush leaves the inside alone
  EXPECT_EQ(s.pixel(5, 20), Black);   // the line starts at its first point...
  EXPECT_EQ(s.pixel(24, 20), Black);
  EXPECT_EQ(s.pixel(25, 20), White);  // ...and leaves its end point out
  EXPECT_EQ(s.pixel(15, 21), White);  // one pixel thick
}

TEST(EmfPlayer, RestoreUndoesTheClip) {
  const Metafile m = record(40, 30, [](Canvas& c) {
    c.Brush.Color = clBlack;
    c.Save();
    c.IntersectClipRect({0, 0, 10, 30});
    c.FillRect({0, 0, 40, 10});
    c.Restore();
    c.FillRect({0, 20, 40, 30});
  });
  const QImage s = play(m);
  EXPECT_EQ(s.pixel(9, 5), Black);
  EXPECT_EQ(s.pixel(10, 5), White);  // clipped away
  EXPECT_EQ(s.pixel(35, 25), Black); // drawn again after the restore
}

TEST(EmfPlayer, FrameFillsTheTargetAtAnyZoom) {
  const Metafile m = record(40, 30, [](Canvas& c) {
    c.Brush.Color = clBlack;
    c.FillRect({10, 5, 20, 10});
  });
  const QImage s = renderPage(m, 3.0);
  EXPECT_EQ(s.size(), QSize(120, 90));
  EXPECT_EQ(s.pixel(30, 15), Black);
  EXPECT_EQ(s.pixel(59, 29), Black);
  EXPECT_EQ(s.pixel(60, 20), White);
  EXPECT_EQ(s.pixel(29, 20), White);
}

TEST(EmfPlayer, AnisotropicMappingAndWorldTransform) {
  // Logical 0..1000 onto 100 device pixels; then a world shift of 200 units.
  const std::string bytes = EmfBuilder(100, 100)
                                .Add(emf::SetMapMode, {emf::MmAnisotropic})
                                .Add(emf::SetWindowExtEx, {1000, 1000})
                                .Add(emf::SetViewportExtEx, {100, 100})
                                .Add(emf::CreateBrushIndirect, {1, 0, 0x000000, 0})
                                .Add(emf::SelectObject, {1})
                                .Add(emf::SelectObject, {static_cast<std::int64_t>(emf::kStockFlag | emf::NullPen)})
                                .Add(emf::Rectangle, {100, 100, 301, 301})
                                .Bytes();
  const QImage s = play(bytes, 100, 100);
  EXPECT_EQ(s.pixel(15, 15), Black);
  EXPECT_EQ(s.pixel(35, 35), White);
  EXPECT_EQ(s.pixel(5, 5), White);
}

TEST(EmfPlayer, HookSkipsOrHighlightsDrawingRecords) {
  const Metafile m = record(120, 40, [](Canvas& c) {
    c.Brush.Style = bsClear;
    c.Font.SetSize(14);
    c.TextOut(5, 5, "uno");
    c.TextOut(60, 5, "due");
  });
  std::vector<int> seen;
  const QImage skipped = play(m, [&](const PlaybackRecord& r) {
    seen.push_back(r.Index);
    const auto text = emfText(r.Record);
    return text && text->Text == u"uno" ? RecordAction::Skip : RecordAction::Play;
  });
  EXPECT_EQ(seen.size(), 2u);  // only the drawing records are asked about
  EXPECT_TRUE(test::inkBox(skipped, QRect(0, 0, 55, 40)).isNull());
  EXPECT_FALSE(test::inkBox(skipped, QRect(60, 0, 60, 40)).isNull());

  const QImage lit = play(m, [](const PlaybackRecord& r) {
    const auto text = emfText(r.Record);
    return text && text->Text == u"due" ? RecordAction::PlayHighlighted : RecordAction::Play;
  });
  // Highlighted text is white on a black cell.
  const QRect cell = test::inkBox(lit, QRect(58, 0, 62, 40));
  ASSERT_FALSE(cell.isNull());
  EXPECT_EQ(lit.pixel(cell.left() + 1, cell.top() + 1), Black);
  int whiteInside = 0;
  for (int x = cell.left(); x <= cell.right(); ++x)
    for (int y = cell.top(); y <= cell.bottom(); ++y) whiteInside += lit.pixel(x, y) == White;
  EXPECT_GT(whiteInside, 10);
}

TEST(EmfPlayer, HighlightedWhiteTextTurnsBlue) {
  const Metafile m = record(80, 40, [](Canvas& c) {
    c.Brush.Style = bsClear;
    c.Font.SetSize(16);
    c.Font.Color = clWhite;
    c.TextOut(5, 5, "WWW");
  });
  const QImage lit = play(m, [](const PlaybackRecord&) { return RecordAction::PlayHighlighted; });
  bool blue = false;
  for (int x = 0; x < 80 && !blue; ++x)
    for (int y = 0; y < 40 && !blue; ++y) blue = qBlue(lit.pixel(x, y)) > 200 && qRed(lit.pixel(x, y)) < 60;
  EXPECT_TRUE(blue);
}

TEST(EmfPlayer, DamagedRecordsAreLeftOutWithoutHarm) {
  const std::int64_t huge = 0x7FFFFFFF;
  const std::string bytes =
      EmfBuilder(50, 50)
          .Add(emf::Polyline16, {0, 0, 10, 10, huge, 0x00050005})           // count far beyond the record
          .Add(emf::PolyPolygon16, {0, 0, 10, 10, huge, huge, 3})           // polygon counts lie
          .Add(emf::StretchDIBits, {0, 0, 9, 9, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0xCC0020, 10, 10})  // offsets outside
          .Add(emf::StretchDIBits, {0, 0, 9, 9, 0, 0, 0, 0, 1, 1, 80, 40, 120, 4, 0, 0xCC0020, 10, 10,
                                    40, huge, 1, 0x00180001, 0, 0, 0, 0, 0, 0, 0})  // header lies about its width
          .Add(emf::ExtTextOutW, {0, 0, 9, 9, 1, 0, 0, 1, 1, huge, 76, 0, 0, 0, -1, -1, 0})  // characters past the end
          .Add(emf::ExtSelectClipRgn, {huge, emf::RgnAnd, 32, 1, huge, 16})  // region bigger than the record
          .Add(emf::CreatePen, {huge, 0, 1, 0, 0})                           // index outside the table
          .Add(emf::SelectObject, {huge})
          .Add(emf::RestoreDC, {-huge})
          .Add(emf::SetWorldTransform, {0x7FC00000, 0, 0, 0x7FC00000, 0, 0})  // NaN scale
          .Add(emf::SaveDC, {})
          .Add(emf::CreateBrushIndirect, {2, 0, 0, 0})
          .Add(emf::SelectObject, {2})
          .Add(emf::Rectangle, {20, 20, 30, 30})                              // still drawn after all that
          .Bytes();
  const QImage s = play(bytes, 50, 50);
  EXPECT_EQ(s.pixel(25, 25), Black);
}

TEST(EmfPlayer, EmptyOpaqueTextFillsItsRectangleOnly) {
  // Found by the fuzzer: a text record without characters once crashed the painter.
  const Metafile m = record(40, 30, [](Canvas& c) {
    c.Brush.Color = clBlack;  // the background of opaque text
    const Rect box{5, 5, 15, 15};
    c.ExtTextOut(5, 5, etoOpaque, &box, "", {});
  });
  const QImage s = play(m);
  EXPECT_EQ(s.pixel(10, 10), Black);
  EXPECT_EQ(s.pixel(20, 10), White);
}

TEST(EmfPlayer, HugeTextIsDrawnAsOutlines) {
  // Found by the fuzzer: glyphs thousands of pixels tall broke Qt's glyph cache.
  const Metafile m = record(400, 400, [](Canvas& c) {
    c.Brush.Style = bsClear;
    c.Font.Height = -3000;
    c.TextOut(-100, -600, "I");
  });
  const QImage s = renderPage(m, 1.0);
  EXPECT_FALSE(test::inkBox(s).isNull());
}

struct FuzzerFind {
  const char* Name;
  std::function<std::string()> Bytes;
};

class FuzzerFinds : public testing::TestWithParam<FuzzerFind> {};

TEST_P(FuzzerFinds, PlayWithoutHarm) {
  const QImage s = play(GetParam().Bytes(), 50, 50);
  EXPECT_EQ(s.pixel(45, 45), White);  // what follows the damage is still played
}

constexpr std::int64_t kMax = 0x7FFFFFFF, kMin = -0x7FFFFFFFll - 1;

INSTANTIATE_TEST_SUITE_P(
    Damaged, FuzzerFinds,
    testing::Values(
        // A mapping a hundred times wider than tall squeezes text flat.
        FuzzerFind{"SqueezedText", [] {
                     return EmfBuilder(50, 50)
                         .Add(emf::SetMapMode, {emf::MmAnisotropic})
                         .Add(emf::SetWindowExtEx, {1, 100})
                         .Add(emf::SetViewportExtEx, {100, 1})
                         .Add(emf::ExtCreateFontIndirectW, test::fontFields(1, -20, 0, u"Arial"))
                         .Add(emf::SelectObject, {1})
                         .Add(emf::ExtTextOutW, {0, 0, -1, -1, 1, 0, 0, 0, 0, 2, 76, 0, 0, 0, -1, -1, 80, 0x00420041, 5, 5})
                         .Bytes();
                   }},
        // A bitmap whose source rectangle lies near 2^31.
        FuzzerFind{"LyingSourceRect", [] {
                     return EmfBuilder(50, 50)
                         .Add(emf::StretchDIBits, {0, 0, 9, 9, 0, 0, kMax - 1, kMax - 1, kMax, kMax, 80, 40, 120, 4, 0,
                                                   emf::SrcCopy, 10, 10, 40, 1, 1, 0x00180001, 0, 4, 0, 0, 0, 0, 0})
                         .Bytes();
                   }},
        // Rectangles and ellipses whose corners lie at the integer limits.
        FuzzerFind{"RectangleAtTheLimits", [] {
                     return EmfBuilder(50, 50)
                         .Add(emf::Rectangle, {kMin, kMin, kMax, 40})
                         .Add(emf::Ellipse, {kMax, kMax, kMin, kMin})
                         .Add(emf::IntersectClipRect, {kMin, kMin, kMax, kMax})
                         .Bytes();
                   }},
        // An arc with a radius near 2^32 around a centre near the limits.
        FuzzerFind{"AbsurdArcRadius", [] {
                     return EmfBuilder(50, 50).Add(emf::AngleArc, {kMax, kMin, 0xFFFFFFFF, 0, 0x43B40000}).Bytes();
                   }},
        // User-styled dashes far shorter than the pen is wide, and too many of them.
        FuzzerFind{"NeedleDashes", [] {
                     return EmfBuilder(50, 50)
                         .Add(emf::ExtCreatePen, {1, 0, 0, 0, 0, emf::PsGeometric | emf::PsUserStyle, 1000000, 0, 0, 0, 2, 1, 1})
                         .Add(emf::ExtCreatePen, {2, 0, 0, 0, 0, emf::PsGeometric | emf::PsUserStyle, 4, 0, 0, 0, kMax, 1, 1})
                         .Add(emf::SelectObject, {1})
                         .Add(emf::Polyline, {0, 0, 40, 40, 2, 0, 0, 40, 40})
                         .Add(emf::SelectObject, {2})
                         .Add(emf::Polyline, {0, 0, 40, 40, 2, 0, 0, 40, 40})
                         .Bytes();
                   }},
        // Path records out of order: fill without a path, a figure closed twice, a path never ended.
        FuzzerFind{"PathsOutOfOrder", [] {
                     return EmfBuilder(50, 50)
                         .Add(emf::FillPath, {})
                         .Add(emf::CloseFigure, {})
                         .Add(emf::BeginPath, {})
                         .Add(emf::CloseFigure, {})
                         .Add(emf::CloseFigure, {})
                         .Add(emf::WidenPath, {})
                         .Add(emf::PolylineTo16, {0, 0, 0, 0, 1, test::xy16(10, 10)})
                         .Add(emf::StrokeAndFillPath, {})
                         .Add(emf::BeginPath, {})
                         .Add(emf::LineTo, {40, 40})
                         .Bytes();
                   }}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(EmfPlayer, DeepSaveNestingIsBounded) {
  EmfBuilder b(20, 20);
  for (int i = 0; i < 20000; ++i) b.Add(emf::SaveDC, {});
  for (int i = 0; i < 20000; ++i) b.Add(emf::RestoreDC, {-1});
  b.Add(emf::CreateBrushIndirect, {1, 0, 0, 0}).Add(emf::SelectObject, {1}).Add(emf::Rectangle, {0, 0, 10, 10});
  EXPECT_EQ(play(b.Bytes(), 20, 20).pixel(4, 4), Black);
}

}  // namespace
}  // namespace bevaro
