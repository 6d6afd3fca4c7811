// How a memo draws for one call of band output: whether its text is expanded,
// laid out, measured, highlighted and painted, by DrawMode.

#include <algorithm>
#include <exception>
#include <optional>

#include "engine/prepare/band.h"
#include "engine/context.h"
#include "engine/draw_messages.h"
#include "engine/memo_layout.h"
#include "engine/memo_view.h"
#include "engine/prepare/page_marks.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"
#include "engine/report_expansion.h"
#include "engine/text_expansion.h"
#include "expr/expr.h"

namespace bevaro {

namespace {

bool printing() { return engine().OutputMode == kPrintOutput; }

/// True when a line is nothing but one bracketed expression.
bool isOneBracket(const std::string& line) {
  return !line.empty() && ClosingBracket(line, 0) + 1 == line.size();
}

/// True when the highlight condition's value equals 1.
bool conditionHolds(const Variant& value) { return variantsEqual(value, Variant(1)); }

}  // namespace

void TbvMemoView::ExpandMemo() {
  WorkMemo.Clear();
  m_shownValue = Variant();
  TbvReport* report = Report ? Report : engine().CurReport;
  for (const auto& line : Memo) {
    std::string text = line.Text;
    if (printing() && report) {
      ExpandReportLine(*report, text);
      if (Memo.Count() == 1 && isOneBracket(line.Text) && !engine().AggregateBand) m_shownValue = engine().LastValue;
    }
    WorkMemo.Add(text);
  }
}

void TbvMemoView::MarkShownText(bevaro::Canvas& canvas) const {
  MemoMark mark{Left, std::nullopt};
  if (WorkMemo.Count() == 1) mark.Value = shownValueOf(m_shownValue, Format, AuxText, WorkMemo[0]);
  canvas.Comment(pageMarkComment(mark));
}

void TbvMemoView::Draw(bevaro::Canvas& canvas) {
  engine().TextHeight = 0;
  if (printing() && !Visible) return;  // an invisible memo leaves no trace in prepared pages
  StartDrawing(canvas);

  // Flags, the highlight mark and the highlighted attributes are the same after
  // every call as before it, even when expansion or layout throws.
  struct Attributes {
    unsigned Style;
    Color FontColor, Fill;
  };
  struct Restore {
    TbvMemoView& m;
    std::uint16_t flags = m.Flags;
    std::optional<Attributes> applied{};
    bool restoreHighlight = false;
    ~Restore() {
      if (applied) {
        m.Font.Style = applied->Style;
        m.Font.Color = applied->FontColor;
        m.FillColor = applied->Fill;
      }
      if (restoreHighlight) m.UseHighlight = m.m_savedUseHighlight ? -1 : 0;
      m.Flags = flags;
    }
  } restore{*this};

  if (!(DrawMode == dmDrawPart && printing())) FirstLine = 0;
  if (DrawMode == dmDraw || DrawMode == dmMeasure) m_savedUseHighlight = UseHighlight != 0;

  bool expand = !(printing() && (DrawMode == dmDrawMeasured || DrawMode == dmDrawPart));
  if (expand && printing() && Report && Report->HasBlobFields) {
    // A first line naming a blob field brings the field's text, which is not expanded.
    WorkMemo.Assign(Memo);
    const std::string first = WorkMemo.Count() > 0 ? WorkMemo[0] : std::string();
    LoadBlobReference(*Report, WorkMemo, *this);
    if (WorkMemo.Count() > 0 && WorkMemo[0] != first) expand = false;
  }
  if (expand) ExpandMemo();

  if (printing() && DrawMode != dmMeasure) {
    restore.restoreHighlight = true;
    if (UseHighlight != 0) {
      try {
        Variant value;
        EvaluateExpression(HighlightExpr, value);
        if (conditionHolds(value)) {
          restore.applied = Attributes{Font.Style, Font.Color, FillColor};
          Font.Style = Highlight.FontStyle;
          Font.Color = Highlight.FontColor;
          FillColor = Highlight.FillColor;
        } else {
          UseHighlight = 0;
        }
      } catch (const std::exception&) {
        ReportPreparationError(msg::highlightFailed);
      }
    }
  }

  CalcDrawRect();
  if (WorkMemo.Count() > 0) {
    if (DrawMode == dmDraw || DrawMode == dmMeasure) PrepareLines(*this, canvas);
    if (DrawMode != dmMeasure) {
      DrawBackground();
      DrawFrame();
      if (!engine().FirstPass) {
        if (printing()) MarkShownText(canvas);
        DrawLines(*this, canvas);
      }
    }
  } else if (DrawMode != dmMeasure) {
    // An empty stretched memo grows in proportion to its stretched band.
    const TbvBand* band = ParentBand;
    if (Memo.Count() == 0 && IsStretched() && SavedHeight == Height && band && band->Stretched && band->DY != 0) {
      Height = static_cast<int>(roundHalfEven(static_cast<double>(Height) * band->StretchedHeight / band->DY));
      DrawBackground();
      DrawFrame();
      Height = SavedHeight;
    } else {
      DrawBackground();
      DrawFrame();
    }
  }
  if (DrawMode == dmMeasure && IsStretched())
    engine().BandBottom = std::max(engine().BandBottom, Top + engine().TextHeight + 2);
  if (!Visible) DrawRedCross();
  if (DrawMode == dmMeasure) MeasuredHeight = engine().TextHeight;
}

}  // namespace bevaro
