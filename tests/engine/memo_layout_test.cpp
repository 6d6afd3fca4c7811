// Memo text layout and drawing, checked on the metafile the memo drew into
// (issue 7): which lines were drawn, where, and with which clip rectangle.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawn_records.h"
#include "engine/prepare/band.h"
#include "engine/memo_layout.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "graphics/emf_format.h"
#include "graphics/font_metrics.h"

namespace bevaro {
namespace {

using test::drawToMetafile;
using test::textLines;
using test::textsOf;

class MemoLayout : public testing::Test {
 protected:
  MemoLayout() {
    memo = std::make_unique<TbvMemoView>(&report);
    memo->Left = 100;
    memo->Top = 200;
    memo->Width = 300;
    memo->Height = 100;
  }

  /// Draws the memo in the current DrawMode on a fresh metafile.
  Metafile draw() {
    return drawToMetafile([&](Canvas& c) { memo->Draw(c); });
  }

  void setLines(const std::vector<std::string>& lines) {
    memo->Memo.Clear();
    for (const auto& l : lines) memo->Memo.Add(l);
  }

  /// Width of a text in the memo's font, as layout measures it.
  int width(const std::string& s) const { return FontMetrics::of(memo->Font).TextWidth(s); }

  /// The clip rectangle of the memo's lines, from its drawing rectangle.
  Rect clip() const {
    const Rect& d = memo->DrawRect;
    return {d.Left + 1, d.Top, d.Right - 2, d.Bottom - 1};
  }

  EngineContextGuard state;
  TbvReport report;
  std::unique_ptr<TbvMemoView> memo;
};

struct WrapCase {
  const char* Line;
  int MaxChars;  // the maximum width in characters of a monospaced font
  int ExtraPixels;
  std::vector<std::string> Lines;
};

class WrapLineCases : public MemoLayout, public testing::WithParamInterface<WrapCase> {};

TEST_P(WrapLineCases, BreaksAfterBreakCharacters) {
  const auto& c = GetParam();
  memo->Font.Name = "Courier New";  // every character equally wide
  memo->Flags = mfWordWrap;
  memo->CalcDrawRect();
  memo->Width = c.MaxChars * width("a") + c.ExtraPixels + 2 * memo->GapX;
  setLines({c.Line});
  draw();
  std::vector<std::string> laidOut;
  for (const auto& l : memo->WorkMemo) laidOut.push_back(l.Text);
  EXPECT_EQ(laidOut, c.Lines);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, WrapLineCases,
    testing::Values(
        WrapCase{"alpha beta", 6, 1, {"alpha ", "beta"}},  // just above "alpha " with its space
        WrapCase{"abc-def", 5, 0, {"abc-", "def"}},        // the hyphen stays on the first line
        WrapCase{"one,two.three", 6, 0, {"one,", "two.", "three"}},
        WrapCase{"abcd", 4, 0, {"abcd"}},                    // a whole line exactly as wide stays
        WrapCase{"ab cd ef", 5, 0, {"ab ", "cd ", "ef"}},    // inside a line, exactly as wide is too wide
        // A run without break characters continues on the following lines instead
        // of losing its rest; it breaks before the character that no longer fits.
        WrapCase{"abcdefghij", 4, 1, {"abcd", "efgh", "ij"}},
        WrapCase{"abcd efgh", 5, 0, {"abcd ", "efgh"}},      // the space that overflows closes the line
        WrapCase{"x", 0, 0, {"x"}},                          // shorter than two characters: as it is
        WrapCase{"", 3, 0, {""}}));

TEST_F(MemoLayout, StretchedMemoTakesTheHeightOfItsLines) {
  engine().OutputMode = kPrintOutput;
  TbvBand band{0, nullptr};
  band.Stretched = 1;
  memo->ParentBand = &band;
  memo->FrameWidth = 4;  // GapY 2
  memo->Flags = mfStretched;
  memo->Height = 200;
  setLines({"uno", "due", "tre"});
  memo->DrawMode = dmMeasure;
  draw();
  EXPECT_EQ(memo->GapY, 2);
  EXPECT_EQ(memo->LineHeight, 15);
  EXPECT_EQ(memo->Height, 49);
  EXPECT_EQ(memo->MeasuredHeight, 49);

  // In a band that does not stretch, the memo keeps its height.
  band.Stretched = 0;
  memo->Height = 200;
  draw();
  EXPECT_EQ(memo->Height, 200);
}

TEST_F(MemoLayout, RotatedStretchedMemoTakesTheWidthOfItsLinesInAnyBand) {
  engine().OutputMode = kPrintOutput;
  TbvBand band{0, nullptr};  // not stretched
  memo->ParentBand = &band;
  memo->Flags = mfStretched;
  memo->Alignment = maRotated;
  setLines({"uno", "due"});
  memo->DrawMode = dmMeasure;
  draw();
  EXPECT_EQ(memo->Width, 2 * 15 + 2 * memo->GapX);
}

struct PlacementCase {
  int Alignment;
  int FirstLineOffset;  // from Top, for two lines of height 15 and GapY 2 in a box 100 high
};

class VerticalPlacement : public MemoLayout, public testing::WithParamInterface<PlacementCase> {};

TEST_P(VerticalPlacement, PlacesTheBlockOfLines) {
  memo->FrameWidth = 4;
  memo->Alignment = GetParam().Alignment;
  setLines({"uno", "due"});
  auto texts = textsOf(draw());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].At.Y, memo->Top + GetParam().FirstLineOffset);
  EXPECT_EQ(texts[1].At.Y, texts[0].At.Y + 15);
  EXPECT_EQ(memo->Top, 200);  // the shift lasts only while the lines are drawn
  EXPECT_EQ(memo->Alignment, GetParam().Alignment);
}

INSTANTIATE_TEST_SUITE_P(Alignments, VerticalPlacement,
                         testing::Values(PlacementCase{0, 2},           // top: GapY
                                         PlacementCase{maMiddle, 35},   // (100 - 34) div 2 + 2
                                         PlacementCase{maBottom, 68},   // 100 - 34 + 2
                                         PlacementCase{24, 2}));        // both bits count as top

TEST_F(MemoLayout, HorizontalAlignmentPlacesEachLine) {
  setLines({"testo"});
  memo->CalcDrawRect();
  const int gap = memo->GapX, w = width("testo");
  struct {
    int Alignment, X;
  } cases[] = {{maLeft, 100 + gap}, {maRight, 100 + 300 - 1 - gap - w}, {maCenter, 100 + gap + (300 - 2 * gap - w) / 2}};
  for (const auto& c : cases) {
    memo->Alignment = c.Alignment;
    auto texts = textsOf(draw());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].At.X, c.X) << "alignment " << c.Alignment;
  }
}

TEST_F(MemoLayout, LinesInsideTheClipAreWrittenUnclippedOthersClipped) {
  setLines({"corta", std::string(200, 'm')});
  auto texts = textsOf(draw());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_FALSE(texts[0].Clipped);
  EXPECT_TRUE(texts[1].Clipped);
  EXPECT_EQ(texts[1].Clip, clip());

  memo->Flags = mfWordWrap;  // wrapped text is always written clipped
  texts = textsOf(draw());
  ASSERT_FALSE(texts.empty());
  EXPECT_TRUE(texts[0].Clipped);
}

TEST_F(MemoLayout, OverflowStopsAtTheFirstLineThatDoesNotFitAndContinuesThere) {
  engine().OutputMode = kPrintOutput;
  memo->Height = 50;  // clip bottom 200 + 50: lines at 201, 216, 231 fit; 246 does not
  setLines({"l0", "l1", "l2", "l3", "l4", "l5"});
  memo->DrawMode = dmMeasure;
  draw();
  memo->DrawMode = dmDrawMeasured;
  EXPECT_EQ(textLines(draw()), (std::vector<std::string>{"l0", "l1", "l2"}));
  EXPECT_EQ(memo->FirstLine, 3);

  memo->DrawMode = dmDrawPart;  // the next page goes on from there
  EXPECT_EQ(textLines(draw()), (std::vector<std::string>{"l3", "l4", "l5"}));
}

TEST_F(MemoLayout, RotatedTextIsDrawnInFullInEveryCall) {
  engine().OutputMode = kPrintOutput;
  memo->Alignment = maRotated;
  memo->Width = 20;  // room for one line; the others are clipped, not dropped
  setLines({"a", "b", "c"});
  memo->DrawMode = dmMeasure;
  draw();
  memo->FirstLine = 2;
  memo->DrawMode = dmDrawPart;
  auto texts = textsOf(draw());
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].Text, "a");
  EXPECT_EQ(texts[1].At.X, texts[0].At.X + 15);  // lines follow each other from left to right
  EXPECT_EQ(texts[0].At.Y, memo->Top + memo->Height - memo->GapY);  // text starts at the bottom
  EXPECT_TRUE(texts[2].Clipped);
}

TEST_F(MemoLayout, JustifiedLinesSpreadOverTheWidth) {
  memo->Alignment = maJustify;
  setLines({"uno due tre", "senzaspazi", " inizia con spazio"});
  auto texts = textsOf(draw());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[0].Text, "uno");
  EXPECT_EQ(texts[0].At.X, memo->Left + memo->GapX);
  EXPECT_EQ(texts[2].Text, "tre");
  // The words end at the far side of the clip room, whatever their widths.
  EXPECT_NEAR(texts[2].At.X + width("tre"), clip().Right - 2, 1);
  EXPECT_LT(texts[0].At.X + width("uno "), texts[1].At.X);
  // A line without spaces, and one that begins with a space, are written whole from the left.
  EXPECT_EQ(texts[3].Text, "senzaspazi");
  EXPECT_EQ(texts[3].At.X, memo->Left + memo->GapX);
  EXPECT_EQ(texts[4].Text, " inizia con spazio");
  EXPECT_EQ(texts[4].At.X, memo->Left + memo->GapX);
}

TEST_F(MemoLayout, FontsScaleToTheReportResolutionOnlyWhenScaled) {
  report.PixelsPerInch = 192;
  setLines({"uno", "due"});
  auto texts = textsOf(draw());
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1].At.Y - texts[0].At.Y, 2 + 26);  // font height 13 doubled
  Metafile drawn = draw();
  auto fonts = test::recordsOf(drawn, emf::ExtCreateFontIndirectW);
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(std::abs(emfLogFont(fonts[0]).Height), 26);

  report.Scaled = false;
  texts = textsOf(draw());
  EXPECT_EQ(texts[1].At.Y - texts[0].At.Y, 15);
}

TEST_F(MemoLayout, AutoWidthFollowsTheLongestLineWhilePrinting) {
  engine().OutputMode = kPrintOutput;
  memo->Flags = mfAutoWidth;
  setLines({"breve", "la riga piu lunga"});
  draw();
  EXPECT_EQ(memo->Width, 2 * memo->GapX + width("la riga piu lunga"));
  EXPECT_EQ(memo->DrawRect.Right, memo->Left + memo->Width + 1);
}

}  // namespace
}  // namespace bevaro
