/*
 * Moves the print position across columns and prepared pages. NewPage and NextColumnOrPage first
 * close the open column through endColumn, then print the start bands of the next page or column.
 * The bands the flow prints itself go through printInPlace, whose scope raises the run's
 * PageFlowDepth so that InPageFlow is true meanwhile. ShowPageFooters stamps the page footer on
 * the open prepared pages from PageNo on.
 */
#include "engine/prepare/page_flow.h"

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_geometry.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/run_state.h"
#include "engine/report.h"

namespace bevaro {

namespace {

/// The page flow's own bands print in this scope.
class PageFlowScope {
 public:
  PageFlowScope() : m_run(currentRun()) {
    // Each scope raises the depth by one and lowers it on exit, so nested scopes count correctly.
    if (m_run) ++m_run->PageFlowDepth;
  }
  ~PageFlowScope() {
    if (m_run) --m_run->PageFlowDepth;
  }
  PageFlowScope(const PageFlowScope&) = delete;
  PageFlowScope& operator=(const PageFlowScope&) = delete;

 private:
  RunState* m_run;
};

void printInPlace(PageRun& page, TbvBand* band) {
  const PageFlowScope scope;
  OutputBand(page, band);
}

/// The column footer ends the open column, unless it has its footer already.
void endColumn(PageRun& page) {
  if (!page.ColumnFooterShown) printInPlace(page, page.Bands[btColumnFooter]);
  page.ColumnFooterShown = false;  // for the column that opens next
}

}  // namespace

bool InPageFlow() { return currentRun() && currentRun()->PageFlowDepth > 0; }

void OutputBand(PageRun& page, TbvBand* band) {
  if (!band) return;
  // On a subreport run the band is only queued with daPrint for a later replay; the printer never
  // sees it.
  if (page.IsSubReportRun) {
    page.DeferredBands.push_back({band, daPrint});
    return;
  }
  page.Printer->DrawBand(*band);
}

void NewPage(PageRun& page, const TbvBand* asking) {
  EngineContext& e = engine();
  TbvReport& report = *e.PreparingReport;
  RunState& run = *currentRun();
  report.DoProgress(e.PageNo + 1);
  // The column footer and page footers go on the old page before AddPage opens the next one.
  endColumn(page);
  ShowPageFooters(page, true);
  page.CurBottomY = BottomY(page);
  report.EMFPages.AddPage(page.Template);
  run.AppendToPrevPage = false;
  printInPlace(page, page.Bands[btOverlay]);
  page.CurY = TopY(page.Template);
  printInPlace(page, page.Bands[btPageHeader]);
  page.ColumnStartY = page.CurY;  // columns start here, with or without a column header
  printInPlace(page, page.Bands[btColumnHeader]);
  page.ContentTopY = page.CurY;
  run.PageAdded(page.Template, asking);
}

void NextColumnOrPage(PageRun& page, const TbvBand* asking) {
  // SetUpPage makes ColCount at least 1, so with one column CurColumn 0 >= 0 and every call opens
  // a new page.
  if (page.CurColumn >= page.ColCount - 1) {
    NewPage(page, asking);
    return;
  }
  endColumn(page);
  ++page.CurColumn;
  // With ColWidth 200 and ColGap 10, the second column starts 210 right of the first.
  page.CurX += page.ColWidth + page.Template.ColGap;
  page.CurY = page.ColumnStartY;
  printInPlace(page, page.Bands[btColumnHeader]);
}

void ShowPageFooters(PageRun& page, bool close) {
  EngineContext& e = engine();
  const RunState& run = *currentRun();
  TbvEMFPages& pages = e.PreparingReport->EMFPages;
  page.CurColumn = 0;
  page.CurX = LeftX(page.Template);
  // The loop leaves PageNo at the page count.
  for (; e.PageNo < pages.Count(); ++e.PageNo) {
    TbvEMFPage& prepared = pages.Pages(e.PageNo);
    if (!prepared.Canvas) continue;
    e.CurCanvas = prepared.Canvas.get();
    // A page shared with the previous template page has its footer already.
    if (!(run.AppendToPrevPage && run.FooterPending)) printInPlace(page, page.Bands[btPageFooter]);
    if (close) pages.ClosePage(e.PageNo);
  }
}

}  // namespace bevaro
