// Issue 5: paper formats and page metrics.
#include <gtest/gtest.h>

#include "engine/pages.h"
#include "engine/printer_settings.h"

namespace bevaro {
namespace {

// Codes 1 to 66 sit in order at indexes 0 to 65, so A4, code 9, is at index 8. The custom size,
// code 256, is last.
TEST(PaperTable, HoldsTheWindowsCodesAndTheCustomSize) {
  const auto& table = paperTable();
  ASSERT_EQ(table.size(), 67u);
  for (int i = 0; i < 66; ++i) EXPECT_EQ(table[i].Code, i + 1);
  EXPECT_EQ(table[8].Name, std::string("A4 210 x 297 mm"));
  EXPECT_EQ(table[47].Name, std::string("Lettera Extra 9 \\ 275 x 12\""));
  EXPECT_EQ(table[66].Code, 256);
  EXPECT_EQ(table[66].Name, std::string("Personalizzato"));
}

// The first four fields are SetPaper's arguments in call order. PaperWidth and PaperHeight are the
// expected sizes in tenths of a millimetre.
struct MetricsCase {
  int Size, Width, Orientation, Height;
  int PaperWidth, PaperHeight;
  PageMetrics Expected;
};
class PageMetricsOf : public testing::TestWithParam<MetricsCase> {};

TEST_P(PageMetricsOf, FollowTheTableAndAFixedBorder) {
  const auto& c = GetParam();
  TPrinterSettings prn;
  prn.SetPaper(c.Size, c.Width, c.Orientation, c.Height);
  EXPECT_EQ(prn.PaperWidth, c.PaperWidth);
  EXPECT_EQ(prn.PaperHeight, c.PaperHeight);
  PageMetrics m;
  prn.ComputePageMetrics(m);
  EXPECT_EQ(m, c.Expected);
}

// A4's 2100 by 2970 tenths at 96 pixels per 254 tenths give 793 by 1122 pixels, and an 18-pixel
// border on each side leaves 757 by 1086. Custom 1000 by 500 gives 377 by 188, and its landscape
// flag swaps nothing.
INSTANTIATE_TEST_SUITE_P(Formats, PageMetricsOf, testing::Values(
    MetricsCase{9, 0, 0, 0, 2100, 2970, {0, 0, 793, 1122, 0, 0, 18, 18, 757, 1086}},
    MetricsCase{9, 0, 1, 0, 2970, 2100, {0, 0, 1122, 793, 0, 0, 18, 18, 1086, 757}},   // landscape swaps
    MetricsCase{9, 999, 0, 999, 2100, 2970, {0, 0, 793, 1122, 0, 0, 18, 18, 757, 1086}}, // table wins
    MetricsCase{256, 1000, 0, 500, 1000, 500, {0, 0, 377, 188, 0, 0, 18, 18, 341, 152}},  // custom kept
    MetricsCase{256, 1000, 1, 500, 1000, 500, {0, 0, 377, 188, 0, 0, 18, 18, 341, 152}}));

// For a table size, only the code and orientation matter and the sizes are ignored. Custom paper
// must match both sizes exactly, and a table code never matches it.
TEST(PrinterSettings, SameFormatLooksAtSizesOnlyForCustomPaper) {
  TPrinterSettings prn;
  prn.SetPaper(9, 2100, 0, 2970);
  EXPECT_TRUE(prn.SameFormat(9, 1, 0, 1));
  EXPECT_FALSE(prn.SameFormat(9, 2100, 1, 2970));
  prn.SetPaper(256, 1000, 0, 500);
  EXPECT_TRUE(prn.SameFormat(256, 1000, 0, 500));
  EXPECT_FALSE(prn.SameFormat(256, 1000, 0, 501));
  EXPECT_FALSE(prn.SameFormat(9, 1000, 0, 500));
}

// With no printer given, a single entry for the default printer is listed and selected, and the
// paper lists hold all 67 table entries.
TEST(PrinterSettings, ListsOnlyTheDefaultPrinter) {
  TPrinterSettings prn;
  prn.SetPrinter(nullptr);
  ASSERT_EQ(prn.Printers.Count(), 1);
  EXPECT_EQ(prn.Printers[0], "Stampante predefinita");
  EXPECT_EQ(prn.PrinterIndex, 0);
  EXPECT_EQ(prn.PaperNames.Count(), 67);
  EXPECT_EQ(prn.PaperTypes.size(), 67u);
}

// A new page already has A4 metrics computed, 793 pixels wide, before any SetPaper call.
TEST(TemplatePage, NewPageIsA4WithTheDefaultOptions) {
  TbvPage page;
  EXPECT_EQ(page.PaperSize, 9);
  EXPECT_EQ(page.PaperWidth, 2100);
  EXPECT_EQ(page.PaperHeight, 2970);
  EXPECT_EQ(page.Margins, (Rect{38, 38, 38, 57}));
  EXPECT_EQ(page.PrintHeaderOnFirstPage, -1);
  EXPECT_EQ(page.PrintFooterOnLastPage, -1);
  EXPECT_EQ(page.ScaleX, 100);
  EXPECT_EQ(page.PageMetrics.PageWidthPx, 793);
}

}  // namespace
}  // namespace bevaro
