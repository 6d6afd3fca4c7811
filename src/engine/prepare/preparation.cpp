// The preparation driver: resets the engine state, runs the build once (or
// twice for a two-pass report, whose first pass only counts pages), shows the
// progress, and opens the preview or the error box.

#include <exception>
#include <vector>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/page_builder.h"
#include "engine/prepare/preparation_error.h"
#include "engine/prepare/preview_class.h"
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

}  // namespace

bool TbvReport::PrepareReport() {
  EngineContext& e = engine();
  const bool outer = !e.PrepareNesting;
  if (outer) {
    ReloadIfChanged();
    e.PrepareNesting = true;
    e.ErrorFlag = false;
  }
  BecomeNameHandler();
  e.CurPage = nullptr;
  e.CurReport = nullptr;
  e.CurView = nullptr;
  e.LastValue = Variant::null();
  Terminated = false;
  bool result = true;
  e.AppendToPrevPage = false;
  e.PrepDate = currentDate();
  e.PrepTime = currentTime();
  e.PreparingReport = this;
  e.FirstPass = false;
  FinalPass = true;
  e.PageNo = 0;
  EMFPages.Clear();
  if (m_sinkAfterFirstPass) {
    EMFPages.SetSink(m_sinkAfterFirstPass);
    m_sinkAfterFirstPass = nullptr;
  }

  const bool dialog = !OnProgress && ShowProgress;
  const auto step = [this] { ProgressStep(); };
  const auto cancel = [this] { Terminated = true; };
  if (DoublePass) {
    e.FirstPass = true;
    FinalPass = false;
    if (dialog) {
      ProgressDialog& d = progressDialog();
      d.SetCaption(msg::progressCaption(Title));
      m_progressPrefix = msg::firstPassPrefix;
      d.SetLabel(m_progressPrefix + "  1");
      d.Execute(step, cancel);
    } else {
      ProgressStep();
    }
  } else if (dialog) {
    ProgressDialog& d = progressDialog();
    d.SetCaption(msg::progressCaption(Title));
    m_progressPrefix = msg::buildingPrefix;
    d.SetLabel(m_progressPrefix + "  1");
    if (d.Visible()) {
      // The second pass runs inside the first pass's dialog and shows the total.
      const std::int16_t doublePass = DoublePass;
      if (!e.FirstPassTerminated) DoublePass = -1;
      ProgressStep();
      DoublePass = doublePass;
    } else {
      e.TotalPages = 0;
      if (!d.Execute(step, cancel)) result = false;
    }
  } else {
    ProgressStep();
  }

  if (e.PrepareNesting) {
    uiServices().ProcessMessages();
    e.FirstPass = false;
    Terminated = false;
    e.PrepareNesting = false;
  }
  return result;
}

void TbvReport::ProgressStep() {
  EngineContext& e = engine();
  Build();
  if (FinalPass) {
    if (m_progress && m_progress->Visible()) m_progress->Close(!Terminated);
    return;
  }
  e.FirstPassTerminated = Terminated;
  e.TotalPages = EMFPages.Count();
  DoublePass = 0;
  PrepareReport();
  DoublePass = -1;
}

void TbvReport::Build() {
  EngineContext& e = engine();
  // Pages stream to the sink as they are finished, except those of a first
  // pass (only counted) and interleaved ones (reordered once all exist).
  PageSink* detached = nullptr;
  if (EMFPages.Sink() && (e.FirstPass || InterleavePages)) {
    detached = EMFPages.Sink();
    EMFPages.SetSink(nullptr);
  }
  e.OutputMode = kPrintOutput;
  Values.Items.SetSorted(true);
  try {
    BeginDoc(*this);
  } catch (const std::exception&) {
    // A failing OnBeginDoc does not stop the preparation.
  }
  std::vector<int> pagesMade;
  if (!e.ErrorFlag) {
    DoProgress(e.PageNo + 1);
    for (int i = 0; i < Pages.Count(); ++i) Pages.Pages(i).IsSubReportPage = false;
    for (int i = 0; i < Pages.Count() && !e.ErrorFlag; ++i) {
      e.CurTemplatePage = i + 1;
      SetUpPage(Pages.Pages(i));
    }
    for (int i = 0; i < Pages.Count() && !e.ErrorFlag; ++i) {
      TbvPage& page = Pages.Pages(i);
      if (page.IsSubReportPage) continue;  // it prints only inside its subreport object
      if (OnBeginPage) OnBeginPage(i);
      page.IsSubReportRun = false;
      const int before = EMFPages.Count();
      e.CurTemplatePage = i + 1;
      try {
        BuildPage(page);
      } catch (const std::exception& ex) {
        ReportPreparationError("Errore. " + std::string(ex.what()));
      }
      if (!e.ErrorFlag && OnEndPage) OnEndPage(1);
      e.AppendToPrevPage = false;
      if (e.PageNo > 0) {
        --e.PageNo;
        if (i + 1 < Pages.Count() && Pages.Pages(i + 1).PrintToPrevPage) {
          e.AppendToPrevPage = true;  // the next template page continues on this prepared page
        } else {
          closeOpenPages(EMFPages);
          DoProgress(e.PageNo);
        }
      }
      if (!e.ErrorFlag) pagesMade.push_back(EMFPages.Count() - before);
      if (Terminated) break;
    }
  }
  // Pages an error or a cancel left open are finished as they stand.
  e.PageNo = 0;
  closeOpenPages(EMFPages);
  if (!e.ErrorFlag && OnEndDoc) OnEndDoc();
  for (int i = Pages.Count() - 1; i >= 0; --i) RestorePage(Pages.Pages(i));

  if (!e.ErrorFlag) {
    e.PageNo = EMFPages.Count();
    DoProgress(e.PageNo);
    if (InterleavePages && !Terminated) {
      if ((DoublePass && e.FirstPass) || (!DoublePass && !e.FirstPass)) e.PageOrder = interleavedOrder(pagesMade);
      if (!e.FirstPass && static_cast<int>(e.PageOrder.size()) == EMFPages.Count()) {
        std::vector<Metafile> drawings;
        for (int j = 0; j < EMFPages.Count(); ++j) drawings.push_back(std::move(EMFPages.Pages(j).Metafile));
        for (int j = 0; j < EMFPages.Count(); ++j) EMFPages.Pages(j).Metafile = std::move(drawings[e.PageOrder[j]]);
      }
    }
  }
  Values.Items.SetSorted(false);
  if (detached && e.FirstPass) m_sinkAfterFirstPass = detached;  // back once the first pass's pages are gone
  else if (detached) EMFPages.SetSink(detached);                 // the reordered pages all go to it at the end
}

void TbvReport::DoProgress(int n) {
  if (OnProgress) {
    OnProgress(n);
    return;
  }
  if (!ShowProgress) return;
  std::string label = m_progressPrefix + "  " + std::to_string(n);
  if (engine().PreparingReport && engine().PreparingReport->DoublePass && engine().PreparingReport->FinalPass)
    label += " di " + std::to_string(engine().TotalPages);
  progressDialog().SetLabel(label);
  uiServices().ProcessMessages();
}

void TbvReport::ShowReport() {
  PrepareReport();
  if (engine().ErrorFlag) uiServices().MessageBox(engine().ErrorText, msg::captionError, MessageIcon::Error);
  else OpenPreview();
  EMFPages.Clear();
  engine().ErrorFlag = false;
}

void TbvReport::OpenPreview() {
  engine().PrinterSelected = false;
  std::unique_ptr<ReportPreview> preview = CreatePreview();
  if (!preview) return;
  preview->ShowReport(*this, Title.empty() ? msg::previewCaption : msg::previewCaption + " - " + Title);
}

ProgressDialog& TbvReport::progressDialog() {
  if (!m_progress) m_progress = uiServices().CreateProgressDialog();
  return *m_progress;
}

}  // namespace bevaro
