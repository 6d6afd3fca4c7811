#include "engine/prepare/band_output.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/band.h"
#include "engine/prepare/band_types.h"
#include "engine/prepare/page_flow.h"
#include "engine/prepare/page_geometry.h"
#include "engine/prepare/page_marks.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/preparation_error.h"
#include "engine/prepare/run_state.h"
#include "engine/prepare/subreports.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "graphics/canvas.h"

namespace bevaro {

namespace {

TbvReport& preparingReport() { return *engine().PreparingReport; }

bool hasObjects(const TbvBand* band) { return band && !band->Objects.empty(); }

/// The page footer, the overlay and the none band print at a fixed height and
/// never move the print position.
bool isFixed(const TbvBand& band) { return kBandTypes[band.BandType].Fixed; }

void beforeDraw(TbvView& view) {
  if (auto& handler = preparingReport().OnDrawObject) handler(view);
}

void afterDraw(TbvView& view) {
  if (auto& handler = preparingReport().OnDrawedObject) handler(view);
}

TbvCustomMemoView* asMemo(TbvView* view) { return dynamic_cast<TbvCustomMemoView*>(view); }

/// Moves an object for the duration of a drawing and puts it back however the drawing ends.
class ObjectShift {
 public:
  ObjectShift(TbvView& view, int dx, int dy) : m_view(view), m_left(view.Left), m_top(view.Top) {
    view.Left += dx;
    view.Top += dy;
  }
  ~ObjectShift() {
    m_view.Left = m_left;
    m_view.Top = m_top;
  }
  ObjectShift(const ObjectShift&) = delete;
  ObjectShift& operator=(const ObjectShift&) = delete;

 private:
  TbvView& m_view;
  int m_left, m_top;
};

/// The data band whose record a footer shows: the last one of its group.
TbvBand* recordBandOfFooter(TbvBand& footer) {
  const int type = kBandTypes[footer.BandType].RecordBand;
  return type == btNone ? nullptr : footer.Page->Bands[type];
}

/// True when the print position is no lower than where a fresh page's
/// content begins: a break would give a band no more room than it has here.
bool atContentTop(const PageRun& page) { return page.CurY <= page.ContentTopY; }

/// Makes room for a band of that height at the print position: breaks to the
/// next column or page when the band does not fit here, unless a break would
/// give it no more room. True when it does not fit even so: it then goes on
/// over the next pages from where it stands, split as a splittable band is,
/// rather than past the bottom of the sheet. The page flow's own bands print
/// as they stand; an inner page's band is split only once its runner has
/// given it a fresh host column (until then the runner breaks the host).
bool needsSplit(TbvBand& band, int height) {
  PageRun& page = *band.Page;
  if (!BreakIfFull(band, page.CurY, height, true) || InPageFlow()) return false;
  if (page.IsSubReportPage) {
    if (!page.ForceFit || !PrintsInBreakableHost(page)) return false;
    page.ContentTopY = page.CurY;
    return true;
  }
  if (!atContentTop(page)) BreakIfFull(band, page.CurY, height, false);
  return BreakIfFull(band, page.CurY, height, true);
}

/// Where a split band goes on: the next column or page, or for an inner page the host's next column or page.
void continueSplit(TbvBand& band) {
  if (band.Page->IsSubReportPage) ContinueInNextHostColumn(*band.Page);
  else BreakIfFull(band, band.Y, 10000, false);
}

/// Keeps an object that reaches past the bottom margin (or the given y above
/// it) on the sheet, cut there, and tells the user once per band.
class BottomMarginClip {
 public:
  BottomMarginClip(const TbvBand& band, const TbvView& view, Canvas& canvas, int cutAt) : m_canvas(canvas) {
    const PageRun& page = *band.Page;
    const int bottom = cutAt > 0 ? std::min(cutAt, SheetBottomY(page.Template)) : SheetBottomY(page.Template);
    if (isFixed(band) || view.Top + view.Height <= bottom) return;
    m_canvas.Save();
    m_canvas.IntersectClipRect({0, 0, page.Template.PageMetrics.PageWidthPx, bottom});
    m_clipped = true;
    if (RunState* run = currentRun())
      run->Warn(msg::bandClipped(band.BandType < bandCaptions().size() ? bandCaptions()[band.BandType] : "",
                                 engine().CurTemplatePage));
  }
  ~BottomMarginClip() {
    if (m_clipped) m_canvas.Restore();
  }
  BottomMarginClip(const BottomMarginClip&) = delete;
  BottomMarginClip& operator=(const BottomMarginClip&) = delete;

 private:
  Canvas& m_canvas;
  bool m_clipped = false;
};

void drawEmpty(TbvBand& band) {
  PageRun& page = *band.Page;
  for (TbvView* v : band.Objects) {
    // Across as its filled copies: an inner page stands where its host column and subreport object put it.
    ObjectShift shift(*v, page.CurX - LeftX(page.Template), page.CurY);
    const int height = v->Height;
    v->Height = v->SavedHeight;
    if (engine().CurCanvas && !engine().FirstPass) {
      v->Canvas = engine().CurCanvas;
      v->CalcDrawRect();
      v->DrawBackground();
      v->DrawFrame();
    }
    v->Height = height;
  }
  page.CurY += band.DY;
}

/// Objects below a stretched text that overlap it horizontally move down by
/// its growth; returns the band height they reach.
int shiftUnderStretchedText(TbvBand& band, int height) {
  for (TbvView* v : band.Objects) v->RestoreTop = -1;
  for (TbvView* qv : band.Objects) {
    auto* q = asMemo(qv);
    if (!q || !q->IsStretched()) continue;
    const int growth = q->Height - q->SavedHeight;
    for (TbvView* r : band.Objects) {
      if (r == q) continue;
      const bool below = q->Top + q->SavedHeight < r->Top;
      const int right = r->Left + r->SavedWidth;
      const bool overlaps = (right >= q->Left && right <= q->Left + q->Width) ||
                            (r->Left >= q->Left && r->Left <= q->Left + q->Width);
      if (!below || !overlaps) continue;
      if (r->RestoreTop == -1) r->RestoreTop = r->Top;
      r->Top += growth;
      height = std::max(height, r->Top + r->Height);
    }
  }
  return height;
}

void restoreShiftedObjects(TbvBand& band) {
  for (TbvView* v : band.Objects)
    if (v->RestoreTop != -1) {
      v->Top = v->RestoreTop;
      v->RestoreTop = -1;
    }
}

bool hasCrossObjects(const TbvBand& band) {
  return std::any_of(band.Objects.begin(), band.Objects.end(),
                     [&](const TbvView* v) { return v->ParentBand != &band; });
}

void tableCheck(TbvBand& band) {
  if (hasCrossObjects(band)) PrintTable(band);
}

/// Whole lines of a text object that fit in height: the height they take and how much it shrank by.
struct LineFit {
  int Height;
  int Shrink;
};

LineFit wholeLines(const TbvCustomMemoView& memo, int height) {
  const int line = std::max(1, memo.GetLineHeight());
  int fitted = (height / line) * line + 2 * memo.GapY + 1;
  if (fitted > height) fitted -= line;
  return {fitted, height - fitted + 1};
}

/// Pushes down the objects lying wholly below the part of a text that stays on this page.
void pushDownBelow(TbvBand& band, const TbvView& text, int partHeight, int by) {
  for (TbvView* v : band.Objects)
    if (v != &text && v->Top > text.Top + partHeight && v->Left >= text.Left && v->Left <= text.Left + text.Width)
      v->Top += by;
}

struct SplitRound {
  bool Pending = false;  // something is left for the next page
  bool Drew = false;     // something, whole or in part, went on this page
};

/// One page's worth of a split band. On a fresh column an object that cannot
/// be cut (a picture) and does not fit in the whole room, or a text whose one
/// line does not, would fit on no later page either: it prints there, cut at
/// the bottom of the room, above the column and page footers.
SplitRound splitOnePage(TbvBand& band, std::uint8_t drawMode, int limit, int& tallest, bool forceAll,
                        bool freshColumn) {
  SplitRound round;
  const auto draw = [&](TbvView& v, std::uint8_t mode) {
    DrawObject(band, v, mode);
    round.Drew = true;
  };
  const auto drawWhole = [&](TbvView& v, int cutAt = 0) {
    DrawObject(band, v, drawMode, cutAt);
    round.Drew = true;
    tallest = std::max(tallest, v.Top + v.Height);
    v.Selected = false;
  };
  const int roomBottom = band.Page->CurBottomY - ReserveBelow(band);
  for (TbvView* v : band.Objects) {
    if (!v->Selected) continue;
    auto* memo = asMemo(v);
    const int y = v->Top, dy = v->Height;
    if (forceAll || (0 <= y && y < limit && y + dy < limit)) {
      drawWhole(*v);
    } else if (0 <= y && y < limit && memo) {
      const LineFit fit = wholeLines(*memo, limit - y + 1);
      int shrink = fit.Shrink;
      const int line = std::max(1, memo->GetLineHeight());
      if (fit.Height < line) {
        if (freshColumn && line >= limit) {
          drawWhole(*v, roomBottom);
          continue;
        }
        pushDownBelow(band, *v, fit.Height, limit - y);
        v->Top = limit;
        shrink = 0;
      } else {
        memo->FirstLine = 0;
        v->Height = fit.Height;
        draw(*v, dmDrawPart);
        pushDownBelow(band, *v, fit.Height, shrink);
      }
      v->Height = dy + shrink;
    } else if (0 <= y && y < limit) {
      if (freshColumn && dy >= limit) drawWhole(*v, roomBottom);
      else v->Top = limit;  // moves to the next page whole
    } else if (y < 0 && 0 <= y + dy && memo) {
      const int line = std::max(1, memo->GetLineHeight());
      if (y + dy < limit) {
        v->Top = 0;
        v->Height = y + dy;
        if (v->Height > line / 2) {
          v->Height = (memo->WorkMemo.Count() - memo->FirstLine) * line + 2 * memo->GapY + 1;
          draw(*v, dmDrawPart);
          tallest = std::max(tallest, v->Height);
        }
        v->Top = y;
        v->Height = dy;
        v->Selected = false;
      } else {
        v->Top = 0;
        const LineFit fit = wholeLines(*memo, limit);
        v->Height = fit.Height;
        draw(*v, dmDrawPart);
        v->Top = y;
        v->Height = dy + fit.Shrink;
      }
    }
  }
  for (TbvView* v : band.Objects) {
    v->Top -= limit;
    round.Pending = round.Pending || v->Selected;
  }
  return round;
}

void drawCrossObjects(TbvBand& table, TbvBand& host, int tx) {
  if (engine().ErrorFlag || engine().FirstPass || !engine().CurCanvas) return;
  for (TbvView* v : table.Objects) {
    if (std::find(host.Objects.begin(), host.Objects.end(), v) == host.Objects.end()) continue;
    ObjectShift shift(*v, tx, host.Y);
    v->ParentBand = &host;
    try {
      if (auto* memo = asMemo(v)) memo->DrawMode = dmDraw;
      beforeDraw(*v);
      v->Draw(*engine().CurCanvas);
      afterDraw(*v);
    } catch (const std::exception& e) {
      v->ParentBand = &table;
      ReportPreparationError("Errore. " + std::string(e.what()));
      return;
    }
    v->ParentBand = &table;
  }
}

/// Continues a table that reaches the right edge on the next prepared page, at the same height.
void makeRoomForColumn(TbvBand& table, TbvBand& host, int& tx) {
  PageRun& page = *host.Page;
  if (RightX(page.Template) >= tx + table.DX) return;
  EngineContext& e = engine();
  TbvEMFPages& pages = preparingReport().EMFPages;
  tx = LeftX(page.Template);
  ++e.PageNo;
  if (e.PageNo >= pages.Count() || !pages.Pages(e.PageNo).Canvas) {
    pages.AddPage(page.Template);
    // The page-start bands go at the top; the table row stays at its height.
    const int curY = page.CurY;
    page.CurY = TopY(page.Template);
    OutputBand(page, page.Bands[btOverlay]);
    OutputBand(page, page.Bands[btPageHeader]);
    page.CurY = curY;
    preparingReport().DoProgress(e.PageNo);
  } else {
    e.CurCanvas = pages.Pages(e.PageNo).Canvas.get();
  }
  TbvBand* header = page.Bands[btTableHeader];
  if (page.Template.RepeatTableHeader && hasObjects(header)) {
    drawCrossObjects(*header, host, LeftX(page.Template));
    tx = LeftX(page.Template) + header->DX;
  }
}

/// Marks where a group header's texts begin and end on the page, for the
/// outline of documents made from it.
class GroupHeaderOutline {
 public:
  explicit GroupHeaderOutline(const TbvBand& band)
      : m_band(band), m_canvas(band.BandType == btGroupHeader && !engine().FirstPass ? engine().CurCanvas : nullptr) {
    mark(true);
  }
  // A header that went on to another page (a subreport in it) ends with its page.
  ~GroupHeaderOutline() {
    if (engine().CurCanvas == m_canvas) mark(false);
  }
  GroupHeaderOutline(const GroupHeaderOutline&) = delete;
  GroupHeaderOutline& operator=(const GroupHeaderOutline&) = delete;

 private:
  void mark(bool begins) {
    if (m_canvas) m_canvas->Comment(pageMarkComment(GroupHeaderMark{m_band.GroupLevel, m_band.Y, begins}));
  }
  const TbvBand& m_band;
  Canvas* m_canvas;
};

class Printer final : public BandPrinter {
 public:
  bool DrawBand(TbvBand& band) const override { return bevaro::DrawBand(band); }
};

}  // namespace

const BandPrinter& BandOutputPrinter() {
  static const Printer printer;
  return printer;
}

bool DrawBand(TbvBand& band) {
  PageRun& page = *band.Page;
  const bool announced = band.View && !band.Objects.empty();
  if (announced) beforeDraw(*band.View);
  bool result = false;
  if (band.View && !band.View->Visible) {
    result = true;
  } else if (band.DrawEmpty) {
    drawEmpty(band);
    result = true;
  } else {
    if (band.BandType == btColumnHeader) page.ColumnStartY = page.CurY;
    if (band.BandType == btPageFooter) band.Y = page.CurBottomY;
    if (!band.Objects.empty()) {
      // A footer shows the last record of its group.
      TbvBand* moved = recordBandOfFooter(band);
      if (moved && !(moved->DataSet && !moved->DataSet->Eof())) moved = nullptr;
      if (moved) {
        moved->DataSet->Prior();
        DataSetWork(*moved, opPrior);
      }
      const auto moveForward = [&] {
        if (!moved) return;
        moved->DataSet->Next();
        DataSetWork(*moved, opNext);
      };
      bool retryLater = false;
      bool forced = false;
      const bool movable = !isFixed(band) && !band.Splittable;
      const int height = movable ? BandHeight(band) : 0;
      if (movable && page.CurY + height > page.CurBottomY) {
        // An inner page's runner breaks the host and tries the band again,
        // unless the band had a fresh host page already: then it prints,
        // going on over the host's next pages.
        if (page.IsSubReportPage) {
          forced = page.ForceFit;
          retryLater = result = !forced;
        } else {
          result = !InPageFlow();
          needsSplit(band, height);  // what does not fit even so is split as it prints
        }
      }
      if (!retryLater) {
        band.Done = 1;
        if (printsPerRecord(band.BandType) && band.Next && !band.Next->DataSet) {
          for (TbvBand* b = &band; b; b = b->Next) DrawBandContent(*b);
        } else {
          DrawBandContent(band);
          if (!printsPerRecord(band.BandType) && band.BandType != btGroupHeader && band.ForceNewPage)
            NewPage(page);
        }
        if (!band.Done) result = true;
      }
      if (forced) page.ForceFit = false;  // the bands after it break the host as usual
      moveForward();
    }
  }
  if (announced) afterDraw(*band.View);
  return result;
}

void DrawBandContent(TbvBand& band) {
  if (band.Objects.empty()) return;
  PageRun& page = *band.Page;
  const int savedY = band.Y;
  const bool positioned = !isFixed(band);
  if (positioned) band.Y = page.CurY;
  const int height = band.Stretched ? shiftUnderStretchedText(band, MeasureBand(band)) : band.DY;
  const bool split = band.Splittable || (positioned && needsSplit(band, height));
  if (positioned) band.Y = page.CurY;
  if (split) {
    band.StretchedHeight = band.Stretched ? height : MeasureBand(band);
    SplitDraw(band, dmDrawMeasured);
  } else {
    if (band.Stretched) band.StretchedHeight = height;
    const bool tookOver = DrawObjects(band, band.Stretched ? dmDrawMeasured : dmDraw);
    tableCheck(band);
    if (positioned && !tookOver) page.CurY += height;
  }
  if (band.Stretched) restoreShiftedObjects(band);
  band.Y = savedY;
}

int MeasureBand(TbvBand& band) {
  EngineContext& e = engine();
  e.CurPage = band.Page;  // names resolve through the band's own page, which may be a subreport's
  e.CurBand = &band;
  e.BandBottom = band.DY;
  for (TbvView* v : band.Objects) {
    auto* memo = asMemo(v);
    if (!memo || memo->ParentBand != &band || !e.CurCanvas) continue;
    memo->DrawMode = dmMeasure;
    try {
      beforeDraw(*memo);
      memo->Draw(*e.CurCanvas);
      afterDraw(*memo);
    } catch (const std::exception& ex) {
      ReportPreparationError("Errore. " + std::string(ex.what()));
    }
    e.BandBottom = std::max(e.BandBottom, memo->Top + memo->Height);
  }
  return e.BandBottom;
}

int BandHeight(TbvBand& band) {
  if (printsPerRecord(band.BandType) && band.Next && !band.Next->DataSet) {
    int height = 0;
    for (TbvBand* b = &band; b; b = b->Next) height += MeasureBand(*b);
    return height;
  }
  return band.Stretched ? MeasureBand(band) : band.DY;
}

bool BreakIfFull(TbvBand& band, int y, int height, bool testOnly) {
  PageRun& page = *band.Page;
  if (y + height + ReserveBelow(band) <= page.CurBottomY) return false;
  // Only the subreport runner breaks for an inner page, on its host; the
  // page flow's own bands print where they stand.
  if (testOnly || page.IsSubReportPage || InPageFlow()) return true;
  NextColumnOrPage(page, &band);
  return true;
}

bool DrawObjects(TbvBand& band, std::uint8_t drawMode) {
  GroupHeaderOutline outline(band);
  for (std::size_t i = 0; i < band.Objects.size(); ++i) {
    TbvView& v = *band.Objects[i];
    if (v.Kind == okSubReport) {
      band.FirstSubReport = static_cast<int>(i);
      StartSubReports(band);
      RunSubReports(band);
      return true;
    }
    DrawObject(band, v, drawMode);
    if (runTerminated()) break;
  }
  return false;
}

void DrawObject(TbvBand& band, TbvView& view, std::uint8_t drawMode, int cutAt) {
  EngineContext& e = engine();
  if (e.ErrorFlag) return;
  e.CurPage = band.Page;
  e.CurBand = &band;
  if (view.ParentBand != &band) return;
  // Content that lands on a page keeps the run going, counted or drawn.
  if (!InPageFlow()) currentRun()->MadeProgress();
  if (e.FirstPass || !e.CurCanvas) return;
  const bool none = band.BandType == btNone;
  ObjectShift shift(view, none ? 0 : band.Page->CurX - LeftX(band.Page->Template), none ? 0 : band.Y);
  try {
    if (auto* memo = asMemo(&view)) memo->DrawMode = drawMode;
    const BottomMarginClip clip(band, view, *e.CurCanvas, cutAt);
    beforeDraw(view);
    view.Draw(*e.CurCanvas);
    afterDraw(view);
  } catch (const std::exception& ex) {
    ReportPreparationError("Errore. " + std::string(ex.what()));
  }
}

void SplitDraw(TbvBand& band, std::uint8_t drawMode) {
  PageRun& page = *band.Page;
  GroupHeaderOutline outline(band);
  struct Saved {
    int Top, Height;
  };
  std::vector<Saved> saved;
  for (TbvView* v : band.Objects) {
    saved.push_back({v->Top, v->Height});
    v->Selected = v->Kind != okSubReport;  // subreports run after the rest, below
  }
  // Where the band's subreports start, relative to the band where it ends.
  int subReportTop = 0;
  const auto firstSubReport = std::find_if(band.Objects.begin(), band.Objects.end(),
                                           [](const TbvView* v) { return v->Kind == okSubReport; });
  if (!BreakIfFull(band, band.Y, band.StretchedHeight, true)) {
    for (TbvView* v : band.Objects)
      if (v->Selected) DrawObject(band, *v, drawMode);
    if (firstSubReport != band.Objects.end()) subReportTop = (*firstSubReport)->Top;
  } else {
    int tallest = 0;
    int limit = 0;
    bool pending = true;
    int emptyRounds = 0;
    while (pending && !engine().ErrorFlag && !runTerminated()) {
      limit = page.CurBottomY - ReserveBelow(band) - band.Y - 2;
      tallest = 0;
      if (limit <= 0 && !atContentTop(page)) {  // no room left here: the band starts in the next column
        continueSplit(band);
        band.Y = page.CurY;
        continue;
      }
      // A fresh column with no room at all, or two pages in a row that took
      // nothing, would repeat forever: what is left is printed as it stands.
      const bool forceAll = limit <= 0 || emptyRounds >= 2;
      const SplitRound round =
          splitOnePage(band, drawMode, std::max(limit, 0), tallest, forceAll, atContentTop(page));
      pending = round.Pending;
      emptyRounds = round.Drew ? 0 : emptyRounds + 1;
      if (pending) {
        page.CurY = band.Y + std::max(limit, 0);  // the part filled the column: its footer goes below it
        continueSplit(band);
      }
      band.Y = page.CurY;
    }
    band.StretchedHeight = tallest;
    // A subreport that lay on an earlier page starts below the band's last part.
    if (firstSubReport != band.Objects.end()) {
      const int top = (*firstSubReport)->Top + std::max(limit, 0);  // the last round moved every object up by it
      subReportTop = top >= 0 ? top : tallest;
    }
  }
  for (std::size_t i = 0; i < band.Objects.size(); ++i) {
    band.Objects[i]->Top = saved[i].Top;
    band.Objects[i]->Height = saved[i].Height;
    band.Objects[i]->Selected = false;
  }
  page.CurY += band.StretchedHeight;
  if (firstSubReport != band.Objects.end()) {
    // The band's top is put where the first subreport is to start; the others keep their places beside it.
    band.Y += subReportTop - (*firstSubReport)->Top;
    band.FirstSubReport = static_cast<int>(firstSubReport - band.Objects.begin());
    StartSubReports(band);
    RunSubReports(band);
  }
}

void PrintTable(TbvBand& band) {
  EngineContext& e = engine();
  RunState& run = *currentRun();
  if (run.TableDrawing) return;
  run.TableDrawing = true;
  // However the table ends, the next table band prints again.
  struct TableDone {
    RunState& Run;
    ~TableDone() { Run.TableDrawing = false; }
  } done{run};
  PageRun& page = *band.Page;
  page.ColumnNo = 1;
  int tx = 0;
  const int pageNo = e.PageNo;
  TbvBand* header = page.Bands[btTableHeader];
  TbvBand* data = page.Bands[btTableData];
  TbvBand* footer = page.Bands[btTableFooter];
  TbvBand* master = page.Bands[btMasterData];
  if (hasObjects(header)) {
    drawCrossObjects(*header, band, header->X);
    tx = header->X + header->DX;
  }
  if (hasObjects(data)) {
    if (tx == 0) tx = data->X;
    if (data->DataSet) {
      data->DataSet->First();
      DataSetWork(*data, opFirst);
      StartAggregates(*data);
      e.TableRow = 1;
      while (master && master->DataSet && !e.ErrorFlag) {
        if (data->DataSet->Eof() && !master->DataSet->Eof()) break;
        if (master->DataSet->Eof() && e.TableRow > data->MaxRecordCount) break;
        makeRoomForColumn(*data, band, tx);
        drawCrossObjects(*data, band, tx);
        tx += data->DX;
        ++page.ColumnNo;
        data->DataSet->Next();
        DataSetWork(*data, opNext);
        AccumulateAggregates(*data);
        if (runTerminated()) break;
        ++e.TableRow;
      }
    }
  }
  if (hasObjects(footer)) {
    if (tx == 0) tx = footer->X;
    makeRoomForColumn(*footer, band, tx);
    drawCrossObjects(*footer, band, tx);
  }
  e.PageNo = pageNo;
  TbvEMFPages& pages = preparingReport().EMFPages;
  if (pageNo < pages.Count() && pages.Pages(pageNo).Canvas) e.CurCanvas = pages.Pages(pageNo).Canvas.get();
}

}  // namespace bevaro
