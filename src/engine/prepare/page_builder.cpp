#include "engine/prepare/page_builder.h"

#include <algorithm>
#include <exception>

#include "data/data_set.h"
#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/memo_view.h"
#include "engine/prepare/aggregates.h"
#include "engine/prepare/band.h"
#include "engine/prepare/band_output.h"
#include "engine/prepare/band_types.h"
#include "engine/prepare/page_flow.h"
#include "engine/prepare/page_geometry.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/preparation_error.h"
#include "engine/prepare/run_state.h"
#include "engine/prepare/subreports.h"
#include "engine/report.h"
#include "engine/subreport_view.h"
#include "expr/expr.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "platform/variant.h"

namespace bevaro {

namespace {

TbvReport& preparingReport() { return *engine().PreparingReport; }

bool hasObjects(const TbvBand* band) { return band && !band->Objects.empty(); }

bool isBandObject(const TbvView& view) { return view.Kind == okBand; }

/// A new run-time band owned by the page run.
TbvBand& newBand(PageRun& page, int type) {
  return *page.RunTimeBands.emplace_back(std::make_unique<TbvBand>(static_cast<std::uint8_t>(type), &page));
}

void resolveOptions(TbvBand& band, const TbvBandView& view, bool subReportPage) {
  band.CompleteList = view.CompleteList();
  band.Stretched = view.Stretched();
  band.PrintIfDetailEmpty = view.PrintIfDetailEmpty();
  // An inner page breaks only where its host breaks.
  band.ForceNewPage = subReportPage ? 0 : view.ForceNewPage();
  band.Splittable = subReportPage ? 0 : view.Splittable();
}

/// Takes the objects whose top lies in the band's strip (its last pixel row excluded).
void collectObjects(PageRun& page, TbvBand& band) {
  const auto inStrip = [&](const TbvView& v) { return band.Y <= v.Top && v.Top < band.Y + band.DY - 1; };
  const auto take = [&](TbvView& v) {
    v.Top -= band.Y;
    v.Selected = false;
    band.Objects.push_back(&v);
  };
  for (auto& v : page.Template.Objects)
    if (v->Selected && !v->ParentBand && v->Kind != okSubReport && inStrip(*v)) {
      v->ParentBand = &band;
      take(*v);
    }
  for (auto& v : page.Template.Objects)  // cross objects keep their table band as parent
    if (v->Selected && v->ParentBand && inStrip(*v)) take(*v);
  for (auto& v : page.Template.Objects)  // subreports come last, so band output meets them after the rest
    if (v->Selected && !v->ParentBand && v->Kind == okSubReport && inStrip(*v)) {
      v->ParentBand = &band;
      take(*v);
    }
}

/// Links the bands of one type in ascending Y (earlier wins ties); the first becomes the page's entry.
void chainBands(PageRun& page, int type, std::vector<TbvBand*> bands) {
  std::stable_sort(bands.begin(), bands.end(), [](const TbvBand* a, const TbvBand* b) { return a->Y < b->Y; });
  for (std::size_t i = 0; i < bands.size(); ++i) {
    bands[i]->Prev = i > 0 ? bands[i - 1] : nullptr;
    bands[i]->Next = i + 1 < bands.size() ? bands[i + 1] : nullptr;
  }
  bands.front()->Tail = bands.back();
  page.Bands[type] = bands.front();
}

void pairGroups(PageRun& page) {
  TbvBand* header = page.Bands[btGroupHeader] ? page.Bands[btGroupHeader]->Tail : nullptr;
  TbvBand* footer = page.Bands[btGroupFooter];
  for (std::uint8_t level = 0; header && footer && header->View && footer->View;
       ++level, header = header->Prev, footer = footer->Next) {
    header->GroupFooter = footer;
    header->GroupLevel = footer->GroupLevel = level;
  }
}

/// Names without a data source resolve through the current object's band
/// type; work done for a band rather than an object stands in a probe object
/// of that band's type.
class BandProbe {
 public:
  explicit BandProbe(TbvBand& band) : m_probe(nullptr) {
    m_probe.ParentBandType = band.BandType;
    engine().CurView = &m_probe;
    engine().CurBand = &band;
  }
  ~BandProbe() {
    if (engine().CurView == &m_probe) engine().CurView = nullptr;
  }
  BandProbe(const BandProbe&) = delete;
  BandProbe& operator=(const BandProbe&) = delete;

 private:
  TbvMemoView m_probe;
};

void bindDataSources(const std::vector<TbvBand*>& bindOrder) {
  for (TbvBand* band : bindOrder) {
    if (engine().ErrorFlag) break;
    BandProbe probe(*band);
    band->SetDataSet(band->View->AuxText);
  }
}

/// Expands every memo once with AggregateBand set, so each aggregate call
/// registers with the data band that will accumulate it.
void registerAggregates(PageRun& page) {
  const bool firstPass = engine().FirstPass;
  engine().FirstPass = false;
  for (auto& v : page.Template.Objects) {
    if (engine().ErrorFlag) break;
    if (isBandObject(*v)) continue;
    if (v->ParentBand) v->ParentBandType = v->ParentBand->BandType;
    auto* memo = dynamic_cast<TbvCustomMemoView*>(v.get());
    if (!memo) continue;
    engine().CurView = memo;
    engine().CurBand = memo->ParentBand;
    engine().AggregateBand = page.Bands[AggregateCollectorType(memo->ParentBandType)];
    memo->TableFooterAggregate = false;
    memo->HasLineBreaks = false;
    SetTypeErrorMode(1);
    try {
      memo->ExpandMemo();
    } catch (const std::exception& e) {
      ReportPreparationError("Errore. " + std::string(e.what()));
    }
    SetTypeErrorMode(0);
  }
  engine().AggregateBand = nullptr;
  engine().FirstPass = firstPass;
}

/// The bands of a type between two heights (exclusive), in chain order.
template <class Visit>
void forBandsBetween(PageRun& page, int type, int above, const TbvBand* belowBand, Visit visit) {
  for (TbvBand* h = page.Bands[type]; h && h->View; h = h->Next)
    if (h->Y > above && (!belowBand || h->Y < belowBand->Y)) visit(h);
}

bool valuesDiffer(const Variant& a, const Variant& b) {
  try {
    return !variantsEqual(a, b);
  } catch (const std::exception&) {
    return true;  // values that cannot be compared are different groups
  }
}

/// Prints empty copies of a band while they fit above the footers and the
/// column footer's room. A copy that takes no room (no height, a hidden band)
/// would never fill the page.
template <class Print>
void fillWithEmptyCopies(PageRun& page, const TbvBand& band, int footers, Print print) {
  const int bottom = page.CurBottomY - ReserveBelow(band) - footers;
  while (band.DY > 0 && bottom - page.CurY >= band.DY && !engine().ErrorFlag) {
    const int before = page.CurY;
    print();
    if (page.CurY == before) break;
  }
}

/// One run of the data loop of a page: the pending bands belong to it.
class DataLoop {
 public:
  explicit DataLoop(PageRun& page) : m_page(page) {
    for (int level = 3; level >= 1; --level)
      if (hasObjects(page.Bands[kDataOfLevel[level]])) {
        m_deepest = level;
        break;
      }
    m_groupsActive = hasObjects(page.Bands[btGroupHeader]);
  }

  void Run(int level) {
    engine().CurLevel = level;
    TbvBand* previous = nullptr;
    for (TbvBand* b = m_page.Bands[kDataOfLevel[level]]; b && b->DataSet; previous = b, b = b->Next) {
      runBand(level, *b, previous);
      if (runTerminated() || engine().ErrorFlag) return;
    }
  }

 private:
  bool recording() const { return m_page.IsSubReportRun; }

  void defer(TbvBand& band, std::uint8_t action) { m_page.DeferredBands.push_back({&band, action}); }

  void runBand(int level, TbvBand& b, const TbvBand* previous) {
    engine().CurBand = &b;
    TbvDataset& ds = *b.DataSet;
    ds.First();
    DataSetWork(b, opFirst);
    StartAggregates(b);
    if (recording()) defer(b, daFirst);
    else b.LineNo = 1;
    for (TbvBand* g = m_page.Bands[btGroupHeader]; g && g->View; g = g->Next) g->LineNo = g->LineThrough = 0;
    if (ds.Eof()) return;
    if (level == 1 && m_groupsActive) startGroups(m_page.Bands[btGroupHeader]);
    // What this band puts on the pending list from here on is its own: the
    // bands pending before it (its master) are its caller's to keep or drop.
    const std::size_t ownPending = m_pending.size();
    forBandsBetween(m_page, kHeaderOfLevel[level], previous ? previous->Y : 0, &b,
                    [&](TbvBand* h) { m_pending.push_back(h); });

    while (true) {
      uiServices().ProcessMessages();
      if (runTerminated() || engine().ErrorFlag) break;
      m_pending.push_back(&b);
      bool shown = true;
      if (level < m_deepest) {
        Run(level + 1);
        if (!m_pending.empty()) {
          if (b.PrintIfDetailEmpty) {
            flush();
          } else {
            m_pending.pop_back();
            shown = false;
          }
        }
      } else if (level == m_deepest) {
        flush();
      }
      if (level == 1 && m_groupsActive) expandGroupFooters();
      ds.Next();
      DataSetWork(b, opNext);
      currentRun()->MadeProgress();
      // Recorded in the order they happen, so a replay shows each footer and
      // header with the record it showed here.
      if (recording()) defer(b, daNext);
      const bool groupStarted = level == 1 && m_groupsActive && checkGroups(b);
      if (!groupStarted) accumulate(b);
      if (recording()) {
        if (shown) defer(b, daCount);
      } else if (shown) {
        ++m_page.RecordNo;
        ++b.LineThrough;
        ++b.LineNo;
        if (!ds.Eof() && b.ForceNewPage) NewPage(m_page);
      }
      if (runTerminated() || engine().ErrorFlag || ds.Eof()) break;
    }

    if (m_pending.empty()) {
      if (!recording() && !m_pageFilled && b.CompleteList) CompleteList(m_page, b);
      showFooters(level, b);
    } else if (m_pending.size() > ownPending) {
      m_pending.resize(ownPending);  // headers of records that all were dropped
    }
  }

  void accumulate(TbvBand& band) {
    AccumulateAggregates(band);
    if (recording()) defer(band, daAccumulate);
  }

  void flush() {
    std::vector<TbvBand*> bands;
    bands.swap(m_pending);
    for (TbvBand* band : bands) OutputBand(m_page, band);
  }

  void showHeaders(int level, TbvBand& b) {
    forBandsBetween(m_page, kHeaderOfLevel[level], b.Prev ? b.Prev->Y : 0, &b,
                    [&](TbvBand* h) { OutputBand(m_page, h); });
  }

  void showFooters(int level, TbvBand& b) {
    forBandsBetween(m_page, kFooterOfLevel[level], b.Y, b.Next, [&](TbvBand* f) { OutputBand(m_page, f); });
  }

  /// The condition's value; an error is reported and the previous value kept.
  static Variant evaluateCondition(TbvBand& header) {
    BandProbe probe(header);
    try {
      Variant value;
      EvaluateExpression(header.GroupCondition, value);
      return value;
    } catch (const std::exception& e) {
      ReportPreparationError("Errore. " + std::string(e.what()));
      return header.LastGroupValue;
    }
  }

  void startGroups(TbvBand* from) {
    for (TbvBand* g = from; g && g->View; g = g->Next) g->LastGroupValue = evaluateCondition(*g);
    for (TbvBand* g = from; g && g->View; g = g->Next) {
      ++g->LineNo;
      ++g->LineThrough;
      OutputBand(m_page, g);
    }
  }

  void expandGroupFooters() {
    for (TbvBand* f = m_page.Bands[btGroupFooter]; f && f->View; f = f->Next) {
      engine().CurBand = f;
      for (TbvView* v : f->Objects) {
        auto* memo = dynamic_cast<TbvMemoView*>(v);
        if (!memo) continue;
        engine().CurView = memo;
        const std::int16_t useHighlight = memo->UseHighlight;
        memo->ExpandMemo();
        memo->UseHighlight = useHighlight;
      }
    }
  }

  /// True when a group ended at this record.
  bool checkGroups(TbvBand& b) {
    TbvDataset& ds = *b.DataSet;
    for (TbvBand* g = m_page.Bands[btGroupHeader]; g && g->View; g = g->Next) {
      if (trim(g->GroupCondition).empty()) return false;
      // Past the last record there is nothing to read: every group ends.
      if (!ds.Eof() && !valuesDiffer(evaluateCondition(*g), g->LastGroupValue)) continue;
      endGroup(b, *g);
      return true;
    }
    return false;
  }

  void endGroup(TbvBand& b, TbvBand& g) {
    TbvDataset& ds = *b.DataSet;
    // A recording page fills nothing: its bands take no room until replayed.
    if (b.CompleteList && !recording()) {
      int footers = MeasureBand(*m_page.Bands[btMasterFooter]);
      for (TbvBand* h = &g; h && h->View; h = h->Next)
        if (h->GroupFooter) footers += MeasureBand(*h->GroupFooter);
      b.DrawEmpty = 1;
      fillWithEmptyCopies(m_page, b, footers, [&] { OutputBand(m_page, &b); });
      b.DrawEmpty = 0;
      m_pageFilled = true;
    }
    showFooters(1, b);
    std::vector<TbvBand*> inner;
    for (TbvBand* h = g.Next; h && h->View; h = h->Next) inner.push_back(h);
    for (auto it = inner.rbegin(); it != inner.rend(); ++it) {
      (*it)->LineNo = 0;
      OutputBand(m_page, (*it)->GroupFooter);
    }
    OutputBand(m_page, g.GroupFooter);
    if (!ds.Eof()) {
      if (g.ForceNewPage) NewPage(m_page);
      startGroups(&g);
      if (TbvBand* master = m_page.Bands[btMasterData]) {
        ResetAggregates(*master, g.GroupLevel);
        if (recording()) defer(g, daResetGroup);
        accumulate(*master);
      }
      showHeaders(1, b);
    }
    b.LineNo = 0;
    if (recording()) defer(b, daLineRestart);
  }

  PageRun& m_page;
  int m_deepest = 0;
  bool m_groupsActive = false;
  bool m_pageFilled = false;
  std::vector<TbvBand*> m_pending;  // grows as needed: no fixed limit on pending bands
};

/// The page builder as the subreport runner has it work on an inner page.
class InnerPages final : public InnerPageBuilder {
 public:
  void RecordPage(PageRun& page) const override { BuildPage(page); }
  void CompleteList(PageRun& page, TbvBand& band) const override { bevaro::CompleteList(page, band); }
};

}  // namespace

void MarkSubReportPages(RunState& run, const PageRun& page) {
  for (const auto& v : page.Template.Objects)
    if (auto* sub = dynamic_cast<const TbvSubReportView*>(v.get());
        sub && sub->SubPage >= 0 && sub->SubPage < static_cast<int>(run.PageRuns.size()))
      run.PageRuns[sub->SubPage]->IsSubReportPage = true;
}

void SetUpPage(PageRun& page) {
  static const InnerPages innerPages;
  page.Printer = &BandOutputPrinter();
  page.Builder = &innerPages;
  page.RunTimeBands.clear();
  for (int type = 0; type < kBandTypeCount; ++type) page.Bands[type] = &newBand(page, type);

  // The order in which the bands' data sources are bound: ascending type, and
  // among bands of one type the one entered last first.
  std::vector<std::vector<TbvBand*>> entered(kBandTypeCount);

  for (auto& v : page.Template.Objects) {
    const bool band = isBandObject(*v);
    v->Selected = !band;
    v->SavedLeft = v->Left;
    v->SavedTop = v->Top;
    v->SavedHeight = v->Height;
    v->SavedWidth = v->Width;
    v->ParentBand = nullptr;
  }

  bool anyVertical = false;
  for (auto& v : page.Template.Objects) {
    auto* view = dynamic_cast<TbvBandView*>(v.get());
    if (!view || !isVerticalBandType(view->BandType())) continue;
    TbvBand& band = *page.Bands[view->BandType()];
    band.View = view;
    band.X = view->Left;
    band.DX = view->Width;
    if (entered[band.BandType].empty()) entered[band.BandType].push_back(&band);
    anyVertical = true;
  }
  if (anyVertical)
    for (int type : {btTableHeader, btTableData, btTableFooter}) {
      TbvBand& band = *page.Bands[type];
      if (!band.View) continue;
      for (auto& v : page.Template.Objects)
        if (v->Selected && !v->ParentBand && v->Left >= band.X && v->Left + v->Width <= band.X + band.DX) {
          v->Left -= band.X;
          v->ParentBand = &band;
          band.Objects.push_back(v.get());
        }
    }

  for (int type = 0; type <= btGroupFooter; ++type) {
    std::vector<TbvBand*> bands;
    for (auto& v : page.Template.Objects) {
      auto* view = dynamic_cast<TbvBandView*>(v.get());
      if (!view || view->BandType() != type) continue;
      TbvBand& band = bands.empty() ? *page.Bands[type] : newBand(page, type);
      band.Y = view->Top;
      band.DY = view->Height;
      band.View = view;
      if (type == btGroupHeader) band.GroupCondition = view->AuxText;
      entered[type].push_back(&band);
      resolveOptions(band, *view, page.IsSubReportPage);
      collectObjects(page, band);
      bands.push_back(&band);
    }
    if (!bands.empty()) chainBands(page, type, std::move(bands));
  }

  TbvBand& none = *page.Bands[btNone];
  for (auto& v : page.Template.Objects) {
    if (!v->Selected) continue;
    if (v->ParentBand) v->Left += v->ParentBand->X;
    v->ParentBand = &none;
    v->Selected = false;
    none.Objects.push_back(v.get());
  }

  pairGroups(page);
  page.ColCount = std::max(page.Template.ColCount, 1);
  page.ColWidth = (RightX(page.Template) - LeftX(page.Template)) / page.ColCount;
  engine().CurPage = &page;

  std::vector<TbvBand*> bindOrder;
  for (auto& bands : entered) bindOrder.insert(bindOrder.end(), bands.rbegin(), bands.rend());
  bindDataSources(bindOrder);
  if (engine().ErrorFlag) return;

  if (!page.BandsBuilt) registerAggregates(page);
  page.BandsBuilt = true;
  page.ColumnNo = 1;
  page.RecordNo = 1;
}

void RestorePage(PageRun& page) {
  // Each chain goes next-first, type by type; a band releases its data source as it goes.
  std::vector<TbvBand*> order;
  for (TbvBand* first : page.Bands)
    for (TbvBand* b = first && first->Tail ? first->Tail : first; b; b = b->Prev) order.push_back(b);
  for (TbvBand* band : order)
    for (auto& owned : page.RunTimeBands)
      if (owned.get() == band) owned.reset();
  page.RunTimeBands.clear();
  page.Bands.fill(nullptr);
  page.DeferredBands.clear();
  page.WaitingBand = nullptr;
  for (auto& v : page.Template.Objects) {
    v->ParentBand = nullptr;
    if (!page.BandsBuilt || isBandObject(*v)) continue;
    v->Left = v->SavedLeft;
    v->Top = v->SavedTop;
    v->Height = v->SavedHeight;
    v->Width = v->SavedWidth;
    v->Selected = false;
  }
  page.BandsBuilt = false;
}

void BuildPage(PageRun& page) {
  EngineContext& e = engine();
  RunState& run = *currentRun();
  TbvEMFPages& pages = preparingReport().EMFPages;
  if (!page.IsSubReportRun) {
    page.ColumnFooterShown = false;
    if (run.AppendToPrevPage && run.SavedCurY == run.SavedBottomY) {
      run.AppendToPrevPage = run.FooterPending = false;
      for (; e.PageNo < pages.Count(); ++e.PageNo)
        if (pages.Pages(e.PageNo).Canvas) pages.ClosePage(e.PageNo);
    }
    page.CurBottomY = run.AppendToPrevPage && run.FooterPending ? run.SavedBottomY : BottomY(page);
    if (!run.AppendToPrevPage) {
      pages.AddPage(page.Template);
      page.CurY = page.ColumnStartY = TopY(page.Template);
      OutputBand(page, page.Bands[btOverlay]);
      OutputBand(page, page.Bands[btNone]);
    } else {
      page.CurY = run.SavedCurY;
      if (e.PageNo < pages.Count() && pages.Pages(e.PageNo).Canvas) e.CurCanvas = pages.Pages(e.PageNo).Canvas.get();
    }
    page.CurColumn = 0;
    page.CurX = LeftX(page.Template);

    TbvBand* table = page.Bands[btTableData];
    TbvBand* master = e.CurPage ? e.CurPage->Bands[btMasterData] : nullptr;
    if (hasObjects(table) && e.CurPage && e.CurPage->Bands[btTableData] && e.CurPage->Bands[btTableData]->DataSet &&
        e.CurBand && e.CurBand->BandType != btMasterData && master && e.CurBand->Y < master->Y && master->DataSet)
      master->DataSet->First();

    // Until a page is opened, where its content would begin is what the page-start bands promise.
    page.ContentTopY = TopY(page.Template);
    for (int type : {btPageHeader, btColumnHeader})
      if (hasObjects(page.Bands[type])) page.ContentTopY += page.Bands[type]->DY;
    const int titleTop = page.CurY;
    OutputBand(page, page.Bands[btReportTitle]);
    const bool titled = page.CurY != titleTop;
    if (hasObjects(page.Bands[btPageHeader]) && page.Template.PrintHeaderOnFirstPage)
      OutputBand(page, page.Bands[btPageHeader]);
    page.ColumnStartY = page.CurY;  // columns start here, with or without a column header
    OutputBand(page, page.Bands[btColumnHeader]);
    if (!titled) page.ContentTopY = std::max(page.ContentTopY, page.CurY);
  }

  DataLoop(page).Run(1);
  if (page.IsSubReportRun) return;

  OutputBand(page, page.Bands[btColumnFooter]);
  page.ColumnFooterShown = true;
  OutputBand(page, page.Bands[btReportFooter]);
  if (!page.ColumnFooterShown) OutputBand(page, page.Bands[btColumnFooter]);  // the report footer went on
  page.ColumnFooterShown = false;
  run.SavedCurY = page.CurY;
  run.SavedBottomY = page.CurBottomY;
  if (page.CurColumn > 0) run.SavedCurY = BottomY(page);  // a page with columns in use counts as full
  page.CurColumn = 0;
  page.CurX = LeftX(page.Template);
  const int pageNo = e.PageNo;
  run.FooterPending = page.Template.PrintFooterOnLastPage && hasObjects(page.Bands[btPageFooter]);
  if (run.FooterPending) ShowPageFooters(page, false);
  e.PageNo = pageNo + 1;
}

void CompleteList(PageRun& page, TbvBand& band) {
  int footers = 0;
  for (int level = 1; level <= engine().CurLevel && level <= 3; ++level) {
    TbvBand* data = page.Bands[kDataOfLevel[level]];
    if (data && data->DataSet && IsLastRecord(*data->DataSet) && page.Bands[kFooterOfLevel[level]])
      footers += MeasureBand(*page.Bands[kFooterOfLevel[level]]);
  }
  band.DrawEmpty = 1;
  fillWithEmptyCopies(page, band, footers, [&] { DrawBand(band); });
  band.DrawEmpty = 0;
}

bool IsLastRecord(TbvDataset& dataSet) {
  if (dataSet.RangeEnd == reCount) return dataSet.RecNo >= dataSet.RangeEndCount - 1;
  if (auto* db = dynamic_cast<TbvDBDataSet*>(&dataSet)) {
    DataSet* data = db->DataSetComponent();
    return data && dataSet.RecNo >= data->RecordCount() - 1;
  }
  return false;
}

}  // namespace bevaro
