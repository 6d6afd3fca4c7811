// The memo's drawing call by DrawMode: highlight, invisibility, the empty
// stretched memo, measured lines reused, and input that must not hang or
// crash (issue 7).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawn_records.h"
#include "engine/prepare/band.h"
#include "engine/memo_view.h"
#include "engine/report.h"
#include "graphics/emf_format.h"

namespace bevaro {
namespace {

using test::drawToMetafile;
using test::recordsOf;
using test::textLines;

// Fixture: a 200 by 40 memo at (50, 60) holding the single line "testo". The engine is set to
// printing, with its current and preparing report pointing at the fixture's report. The guard is
// declared first, so it is constructed before the report and memo and destroyed after them.
class MemoDraw : public testing::Test {
 protected:
  MemoDraw() {
    memo = std::make_unique<TbvMemoView>(&report);
    memo->Left = 50;
    memo->Top = 60;
    memo->Width = 200;
    memo->Height = 40;
    memo->Memo.Add("testo");
    // ErrorFlag is cleared here so that each test sees only the errors its own drawing raised.
    engine().OutputMode = kPrintOutput;
    engine().ErrorFlag = false;
    engine().PreparingReport = &report;
    engine().CurReport = &report;
  }

  // The memo keeps state between calls (MeasuredHeight, FirstLine, UseHighlight, Height), so a
  // test that draws twice sees what the first call left behind.
  Metafile draw(std::uint8_t mode) {
    memo->DrawMode = mode;
    return drawToMetafile([&](Canvas& c) { memo->Draw(c); });
  }

  EngineContextGuard state;
  TbvReport report;
  std::unique_ptr<TbvMemoView> memo;
};

/// The text colour in force at the end of a metafile (black unless a record set it).
Color lastTextColor(const Metafile& m) {
  // Offset 8 is the first field after the EMF record header (type and size), which holds the
  // colour of a SetTextColor record.
  auto records = recordsOf(m, emf::SetTextColor);
  return records.empty() ? clBlack : records.back().U32(8);
}

/// The colours of the solid brushes created, in order.
std::vector<Color> brushColors(const Metafile& m) {
  std::vector<Color> out;
  // After the header and the 4-byte brush index, offset 12 holds the brush style and offset 16 its
  // colour, so hatched and null brushes are skipped.
  for (const auto& r : recordsOf(m, emf::CreateBrushIndirect))
    if (r.U32(12) == emf::BsSolid) out.push_back(r.U32(16));
  return out;
}

// "2 - 1" evaluates to nonzero, so the highlight applies: red text on a yellow fill. Afterwards
// the memo's own font, fill and flag are put back, with UseHighlight stored as -1.
TEST_F(MemoDraw, HighlightAppliesWhileTheConditionHoldsAndIsUndoneAfter) {
  memo->UseHighlight = 1;
  memo->HighlightExpr = "2 - 1";
  memo->Highlight = {fsItalic, clRed, clYellow};
  memo->FillColor = clWhite;
  Metafile m = draw(dmDraw);
  EXPECT_EQ(lastTextColor(m), clRed);
  EXPECT_EQ(brushColors(m).front(), clYellow);
  EXPECT_EQ(memo->Font.Color, clBlack);
  EXPECT_EQ(memo->Font.Style, 0u);
  EXPECT_EQ(memo->FillColor, clWhite);
  EXPECT_EQ(memo->UseHighlight, -1);  // restored as "true"

  // The condition is evaluated again on every draw, so "0" now draws plain black text.
  memo->HighlightExpr = "0";  // the next record is judged again
  m = draw(dmDraw);
  EXPECT_EQ(lastTextColor(m), clBlack);
  EXPECT_EQ(memo->UseHighlight, -1);
  EXPECT_FALSE(engine().ErrorFlag);
}

// The condition "((" cannot be evaluated. The error is flagged with its message, and the text is
// still drawn without any highlight.
TEST_F(MemoDraw, AFailingHighlightConditionIsReportedAndDrawsPlain) {
  memo->UseHighlight = 1;
  memo->HighlightExpr = "((";
  Metafile m = draw(dmDraw);
  EXPECT_TRUE(engine().ErrorFlag);
  EXPECT_NE(engine().ErrorText.find("Espressione per il calcolo dell'evidenziatura errata"),
            std::string::npos);
  EXPECT_EQ(textLines(m), std::vector<std::string>{"testo"});
  EXPECT_EQ(lastTextColor(m), clBlack);
  EXPECT_EQ(memo->UseHighlight, -1);
}

// While printing, an invisible memo neither raises BandBottom when measured nor adds any record
// beyond those of an empty drawing.
TEST_F(MemoDraw, AnInvisibleMemoLeavesNoTraceWhilePrinting) {
  memo->Visible = false;
  memo->Flags = mfStretched;
  engine().BandBottom = 5;
  Metafile measured = draw(dmMeasure);
  EXPECT_TRUE(recordsOf(measured, emf::ExtTextOutW).empty());
  EXPECT_EQ(engine().BandBottom, 5);
  Metafile m = draw(dmDraw);
  EXPECT_EQ(readEmfRecords(m.Bytes()).size(), readEmfRecords(drawToMetafile([](Canvas&) {}).Bytes()).size());
}

// In design mode the memo is crossed by two red diagonals with a pen 2 wide, from (50, 60) to
// (250, 100) and from (250, 60) to (50, 100), that is, Left plus Width and Top plus Height. The
// text is still drawn.
TEST_F(MemoDraw, AnInvisibleMemoShowsARedCrossInDesign) {
  engine().OutputMode = kDesignOutput;
  memo->Visible = false;
  Metafile m = draw(dmDraw);
  auto pens = recordsOf(m, emf::CreatePen);
  ASSERT_FALSE(pens.empty());
  EXPECT_EQ(pens.back().U32(24), clRed);
  EXPECT_EQ(pens.back().I32(16), 2);
  auto moves = recordsOf(m, emf::MoveToEx);
  auto lines = recordsOf(m, emf::LineTo);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(moves[moves.size() - 2].PointAt(8), (Point{50, 60}));
  EXPECT_EQ(lines[lines.size() - 2].PointAt(8), (Point{250, 100}));
  EXPECT_EQ(moves.back().PointAt(8), (Point{250, 60}));
  EXPECT_EQ(lines.back().PointAt(8), (Point{50, 100}));
  EXPECT_EQ(textLines(m), std::vector<std::string>{"testo"});
}

// Two lines of 15 plus GapY above and below give MeasuredHeight. BandBottom then becomes Top +
// MeasuredHeight + 2.
TEST_F(MemoDraw, MeasuringRecordsTheTextHeightAndRaisesTheBandBottom) {
  memo->Flags = mfStretched;
  memo->Memo.Add("seconda");
  engine().BandBottom = 0;
  Metafile m = draw(dmMeasure);
  EXPECT_TRUE(recordsOf(m, emf::ExtTextOutW).empty());  // measuring draws nothing
  EXPECT_EQ(memo->MeasuredHeight, 2 * 15 + 2 * memo->GapY);
  EXPECT_EQ(engine().BandBottom, memo->Top + memo->MeasuredHeight + 2);
}

// Measuring evaluates [Contatore] once. dmDrawMeasured reuses those lines, so the counter stays at
// 1, while dmDraw evaluates again and prints "2".
TEST_F(MemoDraw, DrawingAfterMeasuringReusesTheMeasuredLines) {
  int calls = 0;
  report.OnUserFunction = [&](const std::string& name, const Variant&, const Variant&, const Variant&, Variant& v) {
    if (name == "Contatore") v = Variant(++calls);
  };
  memo->Memo[0] = "[Contatore]";
  draw(dmMeasure);
  EXPECT_EQ(textLines(draw(dmDrawMeasured)), std::vector<std::string>{"1"});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(textLines(draw(dmDraw)), std::vector<std::string>{"2"});
}

// The frame is drawn 25 high within the stretched band, but Height itself stays at 10.
TEST_F(MemoDraw, AnEmptyStretchedMemoGrowsWithItsBand) {
  TbvBand band{0, nullptr};
  band.Stretched = 1;
  band.DY = 20;
  band.StretchedHeight = 50;
  memo->ParentBand = &band;
  memo->Memo.Clear();
  memo->Flags = mfStretched;
  memo->Height = memo->SavedHeight = 10;
  memo->FrameFlags = frAll;
  Metafile m = draw(dmDraw);
  auto frames = recordsOf(m, emf::Rectangle);
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().RectAt(8), (Rect{50, 60, 50 + 200 + 1, 60 + 25 + 1}));
  EXPECT_EQ(memo->Height, 10);
}

TEST_F(MemoDraw, AHundredThousandLinesDrawWhatFitsWithoutHanging) {
  memo->Memo.Clear();
  for (int i = 0; i < 100000; ++i) memo->Memo.Add("riga " + std::to_string(i) + " [" + std::to_string(i) + "]");
  memo->Flags = mfWordWrap;
  memo->Height = 100;
  Metafile m = draw(dmDraw);
  auto lines = textLines(m);
  ASSERT_EQ(lines.size(), 6u);  // (100 - 1 - 1) div 15 lines fit
  EXPECT_EQ(lines[5], "riga 5 5");
  EXPECT_EQ(memo->FirstLine, 6);
  EXPECT_EQ(memo->WorkMemo.Count(), 100000);
}

// Each failing bracket leaves nothing behind, which turns every line into " x  y ". "Errore. "
// right after the first '\r' shows that the error is reported only once.
TEST_F(MemoDraw, ExpressionsFailingInEveryBracketLeaveEmptyLinesAndOneError) {
  memo->Memo.Clear();
  memo->Height = 100;
  for (int i = 0; i < 5; ++i) memo->Memo.Add("[1 +] x [Nessuno(] y [)]");
  Metafile m = draw(dmDraw);
  EXPECT_TRUE(engine().ErrorFlag);
  EXPECT_EQ(engine().ErrorText.find("Errore. "), engine().ErrorText.find('\r') + 1)
      << engine().ErrorText;
  EXPECT_EQ(textLines(m), std::vector<std::string>(5, " x  y "));
}

}  // namespace
}  // namespace bevaro
