#include "engine/prepare/report_run.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_builder.h"
#include "engine/prepare/page_run.h"
#include "engine/prepare/preparation_error.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "engine/value_binding.h"
#include "platform/datetime.h"
#include "platform/ui_services.h"

namespace bevaro {

namespace {

/// Closes every prepared page from PageNo on that is still being drawn.
void closeOpenPages(TbvEMFPages& pages) {
  EngineContext& e = engine();
  for (; e.PageNo < pages.Count(); ++e.PageNo)
    if (pages.Pages(e.PageNo).Canvas) pages.ClosePage(e.PageNo);
}

/// Interleaving takes the next page of each template page in turn, round after round.
std::vector<int> interleavedOrder(const std::vector<int>& pagesPerTemplatePage) {
  std::vector<int> order, start;
  int total = 0;
  for (int count : pagesPerTemplatePage) {
    start.push_back(total);
    total += count;
  }
  for (int round = 0; static_cast<int>(order.size()) < total; ++round)
    for (std::size_t t = 0; t < pagesPerTemplatePage.size(); ++t)
      if (round < pagesPerTemplatePage[t]) order.push_back(start[t] + round);
  return order;
}

/// Keeps the pages of a pass away from the output sink while they must not
/// reach it (a counting pass, interleaved pages that are reordered at the end).
class SinkDetached {
 public:
  SinkDetached(TbvEMFPages& pages, bool detach) : m_pages(pages), m_sink(detach ? pages.Sink() : nullptr) {
    if (m_sink) pages.SetSink(nullptr);
  }
  ~SinkDetached() {
    if (m_sink) m_pages.SetSink(m_sink);
  }
  SinkDetached(const SinkDetached&) = delete;
  SinkDetached& operator=(const SinkDetached&) = delete;

 private:
  TbvEMFPages& m_pages;
  PageSink* m_sink;
};

}  // namespace

ReportRun::ReportRun(TbvReport& report) : RunState(report) { engine().Run = this; }

ReportRun::~ReportRun() {
  if (engine().Run == this) engine().Run = nullptr;
}

PrepareResult ReportRun::Prepare() {
  EngineContext& e = engine();
  Report.ReloadIfChanged();
  e.ErrorFlag = false;
  e.ErrorText.clear();
  e.ErrorMessage.clear();
  Report.BecomeNameHandler();
  e.CurPage = nullptr;
  e.CurReport = nullptr;
  e.CurView = nullptr;
  e.LastValue = Variant::null();
  e.PrepDate = currentDate();
  e.PrepTime = currentTime();
  e.PreparingReport = &Report;
  e.TotalPages = 0;
  e.PageNo = 0;
  Report.EMFPages.Clear();

  PrepareResult result;
  if (!Report.OnProgress && Report.ShowProgress) {
    ProgressDialog& d = Report.progressDialog();
    d.SetCaption(msg::progressCaption(Report.Title));
    Report.m_progressPrefix = Report.DoublePass ? msg::firstPassPrefix : msg::buildingPrefix;
    d.SetLabel(Report.m_progressPrefix + "  1");
    const bool finished = d.Execute(
        [&] {
          runPasses();
          if (d.Visible()) d.Close(!Terminated);
        },
        [this] { Terminated = true; });
    // A cancelled counting pass still leaves a full report behind.
    if (!finished && !Report.DoublePass) result.Status = PrepareResult::Outcome::Cancelled;
  } else {
    runPasses();
  }
  uiServices().ProcessMessages();
  e.FirstPass = false;
  if (e.ErrorFlag) {
    result.Status = PrepareResult::Outcome::Failed;
    result.ErrorText = e.ErrorText;
  }
  result.Warnings = m_warnings;
  return result;
}

void ReportRun::runPasses() {
  EngineContext& e = engine();
  const int passes = Report.DoublePass ? 2 : 1;
  PageRuns.clear();
  for (int i = 0; i < Report.Pages.Count(); ++i) PageRuns.push_back(std::make_unique<PageRun>(Report.Pages.Pages(i)));
  for (int pass = 1; pass <= passes; ++pass) {
    CountingPass = pass < passes;
    e.FirstPass = CountingPass;
    if (pass > 1) {
      // The pages counted give TOTALPAGES; a cancel only cut the count short.
      ShowsTotal = !Terminated;
      e.TotalPages = Report.EMFPages.Count();
      Report.m_progressPrefix = msg::buildingPrefix;
      Terminated = false;
      e.PageNo = 0;
      e.LastValue = Variant::null();
      Report.EMFPages.Clear();
    }
    AppendToPrevPage = false;
    MadeProgress();  // a new pass starts with no barren pages
    build();
  }
}

void ReportRun::build() {
  EngineContext& e = engine();
  TbvPages& templatePages = Report.Pages;
  TbvEMFPages& pages = Report.EMFPages;
  // Pages stream to the sink as they are finished, except those of a counting
  // pass and interleaved ones (reordered once all exist).
  const SinkDetached detached(pages, CountingPass || Report.InterleavePages);
  e.OutputMode = kPrintOutput;
  Report.Values.Items.SetSorted(true);
  try {
    BeginDoc(Report);
  } catch (const std::exception&) {
    // A failing OnBeginDoc does not stop the preparation.
  }
  std::vector<int> pagesMade;
  if (!e.ErrorFlag) {
    Report.DoProgress(e.PageNo + 1);
    for (auto& page : PageRuns) page->IsSubReportPage = false;
    // Inner pages are marked first, so that none is set up as a page of its own.
    for (auto& page : PageRuns) MarkSubReportPages(*this, *page);
    for (int i = 0; i < templatePages.Count() && !e.ErrorFlag; ++i) {
      e.CurTemplatePage = i + 1;
      SetUpPage(*PageRuns[i]);
    }
    for (int i = 0; i < templatePages.Count() && !e.ErrorFlag; ++i) {
      PageRun& page = *PageRuns[i];
      if (page.IsSubReportPage) continue;  // it prints only inside its subreport object
      if (Report.OnBeginPage) Report.OnBeginPage(i);
      page.IsSubReportRun = false;
      const int before = pages.Count();
      e.CurTemplatePage = i + 1;
      try {
        BuildPage(page);
      } catch (const std::exception& ex) {
        ReportPreparationError("Errore. " + std::string(ex.what()));
      }
      if (!e.ErrorFlag && Report.OnEndPage) Report.OnEndPage(1);
      AppendToPrevPage = false;
      if (e.PageNo > 0) {
        --e.PageNo;
        if (i + 1 < templatePages.Count() && templatePages.Pages(i + 1).PrintToPrevPage) {
          AppendToPrevPage = true;  // the next template page continues on this prepared page
        } else {
          closeOpenPages(pages);
          Report.DoProgress(e.PageNo);
        }
      }
      if (!e.ErrorFlag) pagesMade.push_back(pages.Count() - before);
      if (Terminated) break;
    }
  }
  // Pages an error or a cancel left open are finished as they stand.
  e.PageNo = 0;
  closeOpenPages(pages);
  if (!e.ErrorFlag && Report.OnEndDoc) Report.OnEndDoc();
  for (int i = templatePages.Count() - 1; i >= 0; --i) RestorePage(*PageRuns[i]);

  if (!e.ErrorFlag) {
    e.PageNo = pages.Count();
    Report.DoProgress(e.PageNo);
    if (Report.InterleavePages && !Terminated) {
      e.PageOrder = interleavedOrder(pagesMade);
      if (!CountingPass && static_cast<int>(e.PageOrder.size()) == pages.Count()) {
        std::vector<Metafile> drawings;
        for (int j = 0; j < pages.Count(); ++j) drawings.push_back(std::move(pages.Pages(j).Metafile));
        for (int j = 0; j < pages.Count(); ++j) pages.Pages(j).Metafile = std::move(drawings[e.PageOrder[j]]);
      }
    }
  }
  Report.Values.Items.SetSorted(false);
}

}  // namespace bevaro
