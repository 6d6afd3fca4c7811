#include "engine/prepare/subreports.h"

#include <algorithm>
#include <vector>

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_flow.h"
#include "engine/prepare/page_geometry.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/report_run.h"
#include "engine/subreport_view.h"

namespace bevaro {

namespace {

struct Inner {
  TbvSubReportView* View;
  PageRun* Page;
};

/// The band's subreport objects from FirstSubReport on, with the pages they show.
std::vector<Inner> subReportsOf(TbvBand& band) {
  std::vector<Inner> out;
  ReportRun* run = currentRun();
  for (std::size_t i = static_cast<std::size_t>(std::max(band.FirstSubReport, 0)); i < band.Objects.size(); ++i) {
    auto* view = dynamic_cast<TbvSubReportView*>(band.Objects[i]);
    if (!view || !run || view->SubPage < 0 || view->SubPage >= static_cast<int>(run->PageRuns.size())) continue;
    PageRun& page = *run->PageRuns[view->SubPage];
    if (&page == band.Page || !page.BandsBuilt) continue;  // a page cannot print inside itself
    out.push_back({view, &page});
  }
  return out;
}

/// Ends the host's column below what the band's subreports printed and opens
/// its next column, or a new page after its last; each subreport goes on
/// there from its first column, at its place across the band.
void breakHost(TbvBand& band, const std::vector<Inner>& inner) {
  PageRun& host = *band.Page;
  for (const Inner& s : inner) host.CurY = std::max(host.CurY, s.Page->CurY);
  NextColumnOrPage(host, &band);
  for (const Inner& s : inner) {
    PageRun& p = *s.Page;
    p.CurColumn = 0;
    p.CurX = p.Template.ColCount > 1 ? LeftX(p.Template) : host.CurX + s.View->Left;
  }
}

}  // namespace

void StartSubReports(TbvBand& band) {
  PageRun& host = *band.Page;
  const std::vector<Inner> inner = subReportsOf(band);
  band.SubReportFinished.assign(inner.size(), 0);
  for (const Inner& s : inner) {
    PageRun& p = *s.Page;
    ClearDeferred(p);
    p.IsSubReportRun = true;
    engine().CurPage = &p;
    p.Builder->RecordPage(p);
    engine().CurPage = &host;
    p.CurY = s.View->Top + band.Y;
    p.CurBottomY = host.CurBottomY - ReserveBelow(band);  // the host's column footer keeps its room
    p.CurX = host.CurX + s.View->Left;
    p.CurColumn = host.CurColumn;
    p.ReplayPos = 0;
    p.HostBand = &band;
  }
  host.WaitingBand = nullptr;
}

bool ReplaySubReport(PageRun& page) {
  TbvBand* complete = nullptr;
  while (page.ReplayPos < static_cast<int>(page.DeferredBands.size())) {
    const DeferredBand entry = page.DeferredBands[page.ReplayPos];
    TbvBand& b = *entry.Band;
    if (entry.Action == daFirst) {
      b.DataSet->First();
      DataSetWork(b, opFirst);
      StartAggregates(b);
      b.LineNo = 1;
    } else if (entry.Action == daNext) {
      b.DataSet->Next();
      DataSetWork(b, opNext);
    } else if (entry.Action == daAccumulate) {
      AccumulateAggregates(b);
    } else if (entry.Action == daCount) {
      ++page.RecordNo;
      ++b.LineThrough;
      ++b.LineNo;
    } else if (entry.Action == daResetGroup) {
      if (TbvBand* master = page.Bands[btMasterData]) ResetAggregates(*master, b.GroupLevel);
    } else if (entry.Action == daLineRestart) {
      b.LineNo = 0;
    } else if (page.WaitingBand) {
      // The band printed already; only its own subreports were left to finish.
      RunSubReports(*page.WaitingBand);
      if (page.WaitingBand) return true;
    } else if (!(b.View && !b.View->Visible)) {  // a hidden band counts as printed
      if (complete && !b.CompleteList) {
        page.Builder->CompleteList(page, *complete);
        complete = nullptr;
      }
      if (b.CompleteList && !complete) complete = &b;
      if (page.Printer->DrawBand(b)) return true;
    }
    ++page.ReplayPos;
  }
  if (complete) page.Builder->CompleteList(page, *complete);
  return false;
}

void RunSubReports(TbvBand& band) {
  PageRun& host = *band.Page;
  const std::vector<Inner> inner = subReportsOf(band);
  if (band.SubReportFinished.size() != inner.size()) band.SubReportFinished.assign(inner.size(), 0);
  int columnTop = -1;
  bool newColumn = false;
  bool freshArea = false;  // the last round broke to a new column or page
  bool forcing = false;    // the last round retried the same fresh area with ForceFit
  do {
    if (!band.Done)
      for (const Inner& s : inner) {
        s.Page->CurY = newColumn ? s.View->Top + band.Y : host.CurY;
        s.Page->CurBottomY = host.CurBottomY - ReserveBelow(band);
      }
    band.Done = 1;
    band.SubReportBottom = host.CurY;
    bool progressed = false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      if (band.SubReportFinished[i]) continue;
      PageRun& p = *inner[i].Page;
      const int before = p.ReplayPos;
      const bool outOfRoom = ReplaySubReport(p);
      p.ForceFit = false;
      progressed = progressed || p.ReplayPos != before || !outOfRoom;
      if (outOfRoom) {
        band.Done = 0;
        continue;
      }
      band.SubReportFinished[i] = 1;
      if (p.CurColumn > 0) band.SubReportBottom = columnTop;
      else columnTop = -1;
      band.SubReportBottom = std::max(band.SubReportBottom, p.CurY);
    }
    if (band.Done) break;
    if (host.IsSubReportPage) {
      host.WaitingBand = &band;  // the enclosing replay calls again
      return;
    }
    if (!progressed && freshArea && !forcing) {
      // Nothing fitted on a fresh column: the band prints there anyway, going on over the next pages.
      for (std::size_t i = 0; i < inner.size(); ++i)
        if (!band.SubReportFinished[i]) inner[i].Page->ForceFit = true;
      forcing = true;
      continue;
    }
    forcing = false;
    if (inner.empty()) break;
    PageRun& first = *inner.front().Page;
    freshArea = true;
    if (first.CurColumn < first.Template.ColCount - 1) {
      columnTop = std::max(columnTop, first.CurY);
      ++first.CurColumn;
      first.CurX += first.ColWidth + first.Template.ColGap;
      newColumn = true;
    } else if (band.BandType == btPageFooter) {
      band.Done = 1;  // a footer's subreport is cut off once its columns are used up
    } else {
      breakHost(band, inner);
      newColumn = false;
    }
  } while (!band.Done && !runTerminated());
  for (const Inner& s : inner) ClearDeferred(*s.Page);
  host.CurY = band.SubReportBottom;
  host.WaitingBand = nullptr;
}

bool ContinueInNextHostColumn(PageRun& page) {
  TbvBand* band = page.HostBand;
  if (!band || band->Page->IsSubReportPage) return false;
  PageRun& host = *band->Page;
  const std::vector<Inner> inner = subReportsOf(*band);
  breakHost(*band, inner);
  band->SubReportBottom = host.CurY;
  // Every inner page of the band that is still printing goes on from the top of the new column.
  for (const Inner& s : inner) {
    PageRun& p = *s.Page;
    p.CurY = p.ContentTopY = host.CurY;
    p.CurBottomY = host.CurBottomY - ReserveBelow(*band);
  }
  return true;
}

void ClearDeferred(PageRun& page) {
  page.DeferredBands.clear();
  page.ReplayPos = 0;
  page.HostBand = nullptr;
}

}  // namespace bevaro
