// Text lands where layout put it at every zoom, stays inside its clip
// rectangle, and rotated text runs upwards.

#include <gtest/gtest.h>

#include "graphics/font_metrics.h"
#include "render/render_support.h"

namespace bevaro {
namespace {

using test::inkBox;
using test::record;

class TextAtZoom : public testing::TestWithParam<double> {};

TEST_P(TextAtZoom, TopLeftRunStartsAtItsReferencePoint) {
  const double zoom = GetParam();
  const Metafile page = record(200, 100, [](Canvas& c) {
    c.Font.SetSize(20);
    c.Brush.Style = bsClear;
    c.TextOut(40, 30, "HÉlj");
  });
  const QImage image = renderPage(page, zoom);
  const QRect ink = inkBox(image);
  ASSERT_FALSE(ink.isNull());
  const TextMetrics tm = FontMetrics::of([] { Font f; f.SetSize(20); return f; }()).Metrics();
  // The accent of É rises into the internal leading, never above the cell top.
  EXPECT_GE(ink.top(), std::floor(30 * zoom) - 1);
  EXPECT_LE(ink.top(), std::ceil((30 + tm.InternalLeading) * zoom) + 1);
  EXPECT_NEAR(ink.left(), 40 * zoom, 2 * zoom + 1);  // H's left side bearing
  // The descender of j ends inside the cell.
  EXPECT_LE(ink.bottom(), std::ceil((30 + tm.Height) * zoom) + 1);
}

INSTANTIATE_TEST_SUITE_P(Zooms, TextAtZoom, testing::Values(0.5, 1.0, 1.5, 2.0, 4.0));

TEST(TextPlacement, AdvancesOfTheRecordPlaceEachCharacter) {
  // Wide advances spread the characters: the last one lands where they say.
  const std::vector<int> advances{50, 50, 50};
  const Metafile page = record(300, 60, [&](Canvas& c) {
    c.Brush.Style = bsClear;
    c.ExtTextOut(10, 10, 0, nullptr, "III", advances);
  });
  const QImage image = renderPage(page, 1.0);
  const QRect last = inkBox(image, QRect(100, 0, 200, 60));
  ASSERT_FALSE(last.isNull());
  EXPECT_NEAR(last.left(), 110, 3);
  EXPECT_TRUE(inkBox(image, QRect(20, 0, 30, 60)).isNull());  // nothing between I and I
}

TEST(TextPlacement, ClippedRunNeverPaintsOutsideItsRectangle) {
  const Rect clip{20, 20, 60, 32};
  const Metafile page = record(200, 80, [&](Canvas& c) {
    c.Font.SetSize(14);
    c.Brush.Style = bsClear;
    c.TextRect(clip, 15, 16, "Testo molto lungo che esce");
  });
  for (double zoom : {1.0, 2.5}) {
    const QImage image = renderPage(page, zoom);
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isNull()) << zoom;
    EXPECT_GE(ink.left(), std::floor(clip.Left * zoom)) << zoom;
    EXPECT_GE(ink.top(), std::floor(clip.Top * zoom)) << zoom;
    EXPECT_LE(ink.right(), std::ceil(clip.Right * zoom)) << zoom;
    EXPECT_LE(ink.bottom(), std::ceil(clip.Bottom * zoom)) << zoom;
  }
}

TEST(TextPlacement, RotatedTextRunsUpwardFromItsReferencePoint) {
  const Metafile page = record(100, 300, [](Canvas& c) {
    c.Font.SetSize(12);
    c.Font = rotatedFont(c.Font);
    c.Brush.Style = bsClear;
    c.TextOut(30, 250, "Intestazione lunga");
  });
  const QImage image = renderPage(page, 1.0);
  const QRect ink = inkBox(image);
  ASSERT_FALSE(ink.isNull());
  EXPECT_GT(ink.height(), 3 * ink.width());  // a column, not a line
  EXPECT_LE(ink.bottom(), 251);              // starts at the reference point...
  EXPECT_GT(ink.bottom(), 240);
  EXPECT_LT(ink.top(), 150);                 // ...and runs up the page
  EXPECT_GE(ink.left(), 29);                 // the cell top lies on the left
  EXPECT_LE(ink.right(), 30 + 20);           // and the cell is one line high
}

}  // namespace
}  // namespace bevaro
