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
#include "engine/prepare/run_state.h"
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
  RunState* run = currentRun();
  for (std::size_t i = static_cast<std::size_t>(std::max(band.FirstSubReport, 0)); i < band.Objects.size(); ++i) {
    auto* view = dynamic_cast<TbvSubReportView*>(band.Objects[i]);
    if (!view || !run || view->SubPage < 0 || view->SubPage >= static_cast<int>(run->PageRuns.size())) continue;
    PageRun& page = *run->PageRuns[view->SubPage];
    if (&page == band.Page || !page.BandsBuilt) continue;  // a page cannot print inside itself
    out.push_back({view, &page});
  }
  return out;
}

/// Each subreport of the band goes on from its first column, at its place across the band's column.
void placeInColumn(const TbvBand& band, const std::vector<Inner>& inner) {
  for (const Inner& s : inner) {
    PageRun& p = *s.Page;
    p.CurColumn = 0;
    p.CurX = p.ColCount > 1 ? LeftX(p.Template) : band.Page->CurX + s.View->Left;
  }
}

/// Ends the host's column below what the band's subreports printed and opens
/// its next column, or a new page after its last, where they go on.
void breakHost(TbvBand& band, const std::vector<Inner>& inner) {
  PageRun& host = *band.Page;
  for (const Inner& s : inner) host.CurY = std::max(host.CurY, s.Page->CurY);
  NextColumnOrPage(host, &band);
  placeInColumn(band, inner);
}

/// How deep subreports can nest: pages that show each other would chain without end.
std::size_t nestingLimit() { return currentRun() ? currentRun()->PageRuns.size() : 0; }

/// The bands an inner page prints in, from its own host band out to the one
/// on a page of its own; empty when the page is not replaying in one.
std::vector<TbvBand*> hostChain(const PageRun& page) {
  std::vector<TbvBand*> chain;
  for (TbvBand* band = page.HostBand; band && chain.size() < nestingLimit(); band = band->Page->HostBand) {
    chain.push_back(band);
    if (!band->Page->IsSubReportPage) return chain;
  }
  return {};
}

/// Where the replay of an inner page stands: its position, then those of the
/// subreports its waiting band replays, and theirs.
void replayState(const PageRun& page, std::vector<int>& state) {
  state.push_back(page.ReplayPos);
  if (page.WaitingBand && state.size() <= nestingLimit())
    for (const Inner& s : subReportsOf(*page.WaitingBand)) replayState(*s.Page, state);
}

std::vector<int> replayState(const PageRun& page) {
  std::vector<int> state;
  replayState(page, state);
  return state;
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
        // The host may have moved to another column since (an outer host's break).
        if (s.Page->ColCount == 1) s.Page->CurX = host.CurX + s.View->Left;
      }
    band.Done = 1;
    band.SubReportBottom = host.CurY;
    // An inner page told to print its band on a fresh area, whose band waits
    // on its own subreports, passes that on to them.
    if (host.IsSubReportPage && host.ForceFit) {
      for (std::size_t i = 0; i < inner.size(); ++i)
        if (!band.SubReportFinished[i]) inner[i].Page->ForceFit = true;
      host.ForceFit = false;
    }
    bool progressed = false;
    for (std::size_t i = 0; i < inner.size(); ++i) {
      if (band.SubReportFinished[i]) continue;
      PageRun& p = *inner[i].Page;
      // Bands printed by the subreports a waiting band holds count as progress too.
      const std::vector<int> before = replayState(p);
      const bool outOfRoom = ReplaySubReport(p);
      p.ForceFit = false;
      progressed = progressed || replayState(p) != before || !outOfRoom;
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
    if (first.CurColumn < first.ColCount - 1) {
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

bool PrintsInBreakableHost(const PageRun& page) { return !hostChain(page).empty(); }

bool ContinueInNextHostColumn(PageRun& page) {
  const std::vector<TbvBand*> chain = hostChain(page);
  if (chain.empty()) return false;
  PageRun& host = *chain.back()->Page;
  host.CurY = std::max(host.CurY, page.CurY);  // the host's column footer goes below what the page printed
  // From the outermost band in: every inner page still printing goes on from the top of the new column.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    TbvBand& band = **it;
    const std::vector<Inner> inner = subReportsOf(band);
    if (it == chain.rbegin()) breakHost(band, inner);
    else placeInColumn(band, inner);
    band.SubReportBottom = host.CurY;
    for (const Inner& s : inner) {
      PageRun& p = *s.Page;
      p.CurY = p.ContentTopY = host.CurY;
      p.CurBottomY = band.Page->CurBottomY - ReserveBelow(band);
    }
  }
  return true;
}

void ClearDeferred(PageRun& page) {
  page.DeferredBands.clear();
  page.ReplayPos = 0;
  page.HostBand = nullptr;
}

}  // namespace bevaro
