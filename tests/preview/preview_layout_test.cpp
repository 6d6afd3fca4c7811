// The preview's geometry without a window: sheets, rows, ranges, fit zooms and
// the zoom box's text.
#include "preview/preview_layout.h"

#include <gtest/gtest.h>

namespace bevaro {
namespace {

const QSizeF kA4(2100 * kPixelsPerTenthMm, 2970 * kPixelsPerTenthMm);  // about 794 x 1123

TEST(PreviewLayout, A4At100PercentIsCentredWithItsBorder) {
  const PageLayout l = layoutPages({kA4}, zmPercent, 1000, 0, 0);
  EXPECT_EQ(l.Sheets[0], QRect(QPoint(102, 10), QPoint(897, 1134)));  // left, top, right, bottom as GDI's rectangle
  EXPECT_EQ(verticalRange(l.Total, 600), 10 + 1123 + 12 - 600);
  EXPECT_EQ(horizontalRange(794, 100, 1000), 0);  // fits: no horizontal bar
  EXPECT_EQ(horizontalRange(794, 200, 1000), 1588 - 1000 + 20);
}

TEST(PreviewLayout, TwoPagesShareARowAndALastPageStandsLeftOfCentre) {
  const PageLayout l = layoutPages({kA4, kA4, kA4}, zmTwoPages, 1000, 0, 0);
  EXPECT_EQ(l.Sheets[0].top(), l.Sheets[1].top());
  EXPECT_LT(l.Sheets[0].left(), l.Sheets[1].left());
  EXPECT_EQ(l.Sheets[2].top(), 10 + 1123 + 12);
  EXPECT_EQ(l.Sheets[2].left(), l.Sheets[0].left());  // left half, not centred
  EXPECT_EQ(l.Total, 10 + 2 * (1123 + 12));
  // With the second row at the top the current page is its first page.
  EXPECT_EQ(layoutPages({kA4, kA4, kA4}, zmTwoPages, 1000, 1135, 0).CandidatePage, 3);
  EXPECT_EQ(layoutPages({kA4, kA4, kA4, kA4}, zmTwoPages, 1000, 1135, 0).CandidatePage, 3);
}

TEST(PreviewLayout, ScrollingMovesSheetsAndPicksTheCurrentPage) {
  const PageLayout l = layoutPages({kA4, kA4}, zmPercent, 1000, 1140, 30);
  EXPECT_EQ(l.Sheets[1].topLeft(), QPoint(72, 10 + 1135 - 1140));
  EXPECT_EQ(l.CandidatePage, 2);
  EXPECT_EQ(layoutPages({kA4, kA4}, zmPercent, 1000, 1134, 0).CandidatePage, 1);  // row top at 11: not yet
}

TEST(PreviewLayout, FitModes) {
  EXPECT_DOUBLE_EQ(zoomForMode(zmOnePage, 100, 794, 1123, {800, 600}), 580.0 / 1123 * 100);
  EXPECT_DOUBLE_EQ(zoomForMode(zmPageWidth, 100, 794, 1123, {800, 600}), 780.0 / 794 * 100);
  EXPECT_DOUBLE_EQ(zoomForMode(zmTwoPages, 100, 794, 1123, {2000, 2000}), 1980.0 / 1588 * 100);
  EXPECT_DOUBLE_EQ(zoomForMode(zmPercent, 75, 794, 1123, {800, 600}), 75);
  EXPECT_DOUBLE_EQ(zoomForMode(zmPageWidth, 75, 0, 0, {800, 600}), 75);  // no pages: unchanged
}

struct ZoomTextCase {
  const char* Typed;
  std::optional<double> Zoom;
};
class TypedZoom : public testing::TestWithParam<ZoomTextCase> {};

TEST_P(TypedZoom, IsReadWithTheLocaleSeparator) {
  EXPECT_EQ(parseZoomText(GetParam().Typed), GetParam().Zoom);
}
INSTANTIATE_TEST_SUITE_P(Texts, TypedZoom, testing::Values(
    ZoomTextCase{"150", 150}, ZoomTextCase{"150%", 150}, ZoomTextCase{"117,6%", 117.6},
    ZoomTextCase{"0", std::nullopt},      // zero beeps
    ZoomTextCase{"", std::nullopt},       // nothing typed
    ZoomTextCase{"1%5", std::nullopt},    // "%" only at the end
    ZoomTextCase{"abc", std::nullopt}));

TEST(PreviewLayout, ZoomTextHasOneDecimalAtMost) {
  EXPECT_EQ(zoomText(780.0 / 794 * 100 * 1.2), "117,9%");
  EXPECT_EQ(zoomText(150), "150%");
  EXPECT_EQ(zoomText(580.0 / 1123 * 100), "51,6%");
}

}  // namespace
}  // namespace bevaro
