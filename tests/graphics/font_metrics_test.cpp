// Measuring as GDI does: family names through fontconfig, hinted integer
// advances at the pixel height of the font.

#include <gtest/gtest.h>

#include <climits>

#include "graphics/font_metrics.h"
#include "platform/text.h"

namespace bevaro {
namespace {

Font arial(int points, unsigned style = 0) {
  Font f;
  f.Name = "Arial";
  f.SetSize(points);
  f.Style = style;
  return f;
}

TEST(FontSize, PointsBecomeNegativePixelHeights) {
  Font f;
  f.SetSize(10);
  EXPECT_EQ(f.Height, -13);  // -MulDiv(10, 96, 72) rounds 13.33 down
  EXPECT_EQ(f.Size(), 10);
  f.SetSize(8);
  EXPECT_EQ(f.Height, -11);  // 10.67 rounds up
  f.SetSize(9);
  EXPECT_EQ(f.Height, -12);
  EXPECT_EQ(mulDiv(-3, 1, 2), -2);  // halves go away from zero
}

TEST(FontMetrics, ArialIsMeasuredWithItsMetricTwin) {
  const FontMetrics& fm = FontMetrics::of(arial(10));
  EXPECT_EQ(fm.Family(), "Liberation Sans");
  EXPECT_EQ(fm.EmHeight(), 13);
  // Hinted advances are whole pixels near the design advances of the face
  // (Arial's: space 569 and W 1933 units of 2048).
  EXPECT_EQ(fm.CharWidth(' '), 4);
  EXPECT_NEAR(fm.CharWidth('W'), 1933 * 13 / 2048.0, 1.0);
  EXPECT_EQ(fm.Metrics().Height, fm.Metrics().Ascent + fm.Metrics().Descent);
  EXPECT_GE(fm.Metrics().Height, 15);
}

TEST(FontMetrics, TextWidthIsTheSumOfIntegerAdvances) {
  const FontMetrics& fm = FontMetrics::of(arial(10));
  const std::string text = "Totale generale € 1.234,50";  // with the euro sign, three bytes of UTF-8
  int sum = 0;
  for (std::size_t i = 0; i < text.size();) sum += fm.CharWidth(nextChar(text, i));
  EXPECT_EQ(fm.TextWidth(text), sum);
  EXPECT_GT(fm.CharWidth(U'€'), 0);
}

TEST(FontMetrics, StyleAndFamilyChooseTheFace) {
  EXPECT_GT(FontMetrics::of(arial(10, fsBold)).TextWidth("Grassetto"),
            FontMetrics::of(arial(10)).TextWidth("Grassetto"));
  Font times = arial(10);
  times.Name = "Times New Roman";
  EXPECT_EQ(FontMetrics::of(times).Family(), "Liberation Serif");
  Font courier = arial(10);
  courier.Name = "Courier New";
  const FontMetrics& mono = FontMetrics::of(courier);
  EXPECT_EQ(mono.CharWidth('i'), mono.CharWidth('W'));
}

TEST(FontMetrics, UnknownFamilyStillMeasures) {
  Font f = arial(10);
  f.Name = "Nessun Carattere Simile";
  EXPECT_GT(FontMetrics::of(f).TextWidth("abc"), 0);
}

TEST(FontMetrics, AbsurdHeightsFromDamagedFilesAreBounded) {
  // Found by the fuzzer: heights near the limits of 32 bits overflowed.
  for (int height : {INT_MIN, INT_MAX, -1, 1}) {
    Font f;
    f.Height = height;
    const FontMetrics& fm = FontMetrics::of(f);
    EXPECT_GE(fm.EmHeight(), 1) << height;
    EXPECT_LE(fm.EmHeight(), 32767) << height;
  }
}

TEST(FontMetrics, PositiveHeightIsTheCellHeight) {
  Font cell = arial(10);
  cell.Height = 16;
  EXPECT_LT(FontMetrics::of(cell).EmHeight(), 16);
  EXPECT_NEAR(FontMetrics::of(cell).Metrics().Height, 16, 1);
}

}  // namespace
}  // namespace bevaro
