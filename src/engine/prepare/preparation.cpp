// What a report offers around a preparation: the run itself, its progress,
// the error box or the preview.

#include <exception>
#include <functional>
#include <string>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/report_run.h"
#include "engine/prepare/preparation_error.h"
#include "engine/prepare/preview_class.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/ui_services.h"

namespace bevaro {

PrepareResult TbvReport::PrepareReport() {
  ReportRun run(*this);
  return run.Prepare();
}

void TbvReport::DoProgress(int n) {
  if (OnProgress) {
    // A handler that throws stops the run with its error wherever progress is
    // told, between pages too, so the run still ends and restores its pages.
    try {
      OnProgress(n);
    } catch (const std::exception& e) {
      ReportPreparationError("Errore. " + std::string(e.what()));
    }
    return;
  }
  if (!ShowProgress) return;
  std::string label = m_progressPrefix + "  " + std::to_string(n);
  if (currentRun() && currentRun()->ShowsTotal) label += " di " + std::to_string(engine().TotalPages);
  progressDialog().SetLabel(label);
  uiServices().ProcessMessages();
}

void TbvReport::ShowReport() {
  if (PrepareOrReportError(*this)) OpenPreview();
  EMFPages.Clear();
}

bool PrepareOrReportError(TbvReport& report, const PreparationNotice& tell) {
  const PrepareResult result = report.PrepareReport();
  engine().ErrorFlag = false;
  if (tell)
    for (const std::string& warning : result.Warnings) tell(warning, false);
  if (!result.Failed()) return true;
  if (tell) tell(result.ErrorText, true);
  else uiServices().MessageBox(result.ErrorText, msg::captionError, MessageIcon::Error);
  return false;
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
