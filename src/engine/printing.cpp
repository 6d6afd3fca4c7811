// Printing: plays prepared pages onto the printer, a page range in copies,
// collated or not, with a new print job whenever the paper format changes.

#include <algorithm>
#include <exception>

#include "engine/context.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/errors.h"
#include "platform/ui_services.h"
#include "platform/variant.h"

namespace bevaro {

namespace {

/// Paper formats go to the real printer while a job runs, whatever ends it.
class PrinterSelectedScope {
 public:
  PrinterSelectedScope() { engine().PrinterSelected = true; }
  ~PrinterSelectedScope() { engine().PrinterSelected = false; }
  PrinterSelectedScope(const PrinterSelectedScope&) = delete;
  PrinterSelectedScope& operator=(const PrinterSelectedScope&) = delete;
};

/// A job not ended by the time the print stops (cancelled, failed) is dropped.
class JobScope {
 public:
  explicit JobScope(PrinterDevice& printer, const std::string& title) : m_printer(printer) {
    m_printer.BeginDoc(title);
  }
  ~JobScope() {
    if (m_open) m_printer.Abort();
  }
  JobScope(const JobScope&) = delete;
  JobScope& operator=(const JobScope&) = delete;
  /// Ends the job and opens the next one under the same title.
  void Restart(const std::string& title) {
    End();
    m_printer.BeginDoc(title);
    m_open = true;
  }
  void End() {
    m_open = false;
    m_printer.EndDoc();
  }

 private:
  PrinterDevice& m_printer;
  bool m_open = true;
};

bool sameFormat(const TPrinterSettings& ps, const TbvEMFPage& page) {
  return ps.SameFormat(page.PaperSize, page.PaperWidth, page.Orientation, page.PaperHeight);
}

int toDevice(int layoutPx, int resolution) {
  return static_cast<int>(roundHalfEven(static_cast<double>(layoutPx) * resolution / 96.0));
}

}  // namespace

void TbvReport::PrintPages(int first, int last, int copies, bool collate) {
  Terminated = false;
  PrintFirst = first;
  PrintLast = last;
  PrintCopies = copies;
  PrintCollate = collate;
  std::exception_ptr failure;
  if (!OnProgress && ShowProgress) {
    ProgressDialog& d = progressDialog();
    d.SetCaption(msg::progressCaption(Title));
    m_progressPrefix = msg::printingPrefix;
    d.SetLabel(m_progressPrefix);
    d.Execute(
        [&] {
          try {
            printJob();
          } catch (...) {
            failure = std::current_exception();
          }
          d.Close(true);
        },
        [this] { Terminated = true; });
  } else {
    try {
      printJob();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  Terminated = false;
  if (failure) std::rethrow_exception(failure);
}

void TbvReport::printJob() {
  EngineContext& e = engine();
  TPrinterSettings& ps = printerSettings();
  PrinterDevice* printer = ps.Printer;
  if (!printer) throw Error(msg::noPrinter);
  PrinterSelectedScope selected;
  ps.SetPrinterIndex(printer->CurrentPrinter());

  bool go = true;
  if (OnBeforePrint) OnBeforePrint(go);
  if (!go) return;

  e.CurReport = this;
  ps.SetPrinter(printer);
  if (EMFPages.Count() == 0) return;
  const int from = std::max(PrintFirst - 1, 0);
  const int to = std::min(PrintLast - 1, EMFPages.Count() - 1);
  const int count = to - from + 1;

  const TbvEMFPage& firstPage = EMFPages.Pages(0);
  ps.SetPaper(firstPage.PaperSize, firstPage.PaperWidth, firstPage.Orientation, firstPage.PaperHeight);
  const std::string title = msg::printJobTitle(Title);
  JobScope job(*printer, title);

  bool firstOfJob = true;
  int printed = 0;
  // Prints one page; false when the user cancelled meanwhile.
  const auto printPage = [&](int index) {
    const TbvEMFPage& page = EMFPages.Pages(index);
    if (!sameFormat(ps, page)) {
      ps.SetPaper(page.PaperSize, page.PaperWidth, page.Orientation, page.PaperHeight);
      job.Restart(title);
    } else if (!firstOfJob) {
      printer->NewPage();
    }
    firstOfJob = false;
    PageMetrics m;
    ps.ComputePageMetrics(m);
    const Point resolution = printer->Resolution();
    m.DevicePageWidth = toDevice(m.PageWidthPx, resolution.X);
    m.DevicePageHeight = toDevice(m.PageHeightPx, resolution.Y);
    const Point offset = printer->PhysicalOffset();
    m.DeviceOffsetX = offset.X;
    m.DeviceOffsetY = offset.Y;
    // Page coordinates map onto the whole sheet, not only its printable area.
    printer->DrawPage(page.Metafile, {-m.DeviceOffsetX, -m.DeviceOffsetY, m.DevicePageWidth - m.DeviceOffsetX,
                                      m.DevicePageHeight - m.DeviceOffsetY});
    DoProgress(index + 1);
    uiServices().ProcessMessages();
    ++printed;
    if (OnProgress) OnProgress(printed * 100 / (PrintCopies * count));
    return !Terminated;
  };

  if (PrintCollate) {
    for (int c = 0; c < PrintCopies; ++c)
      for (int i = from; i <= to; ++i)
        if (!printPage(i)) return;
  } else {
    for (int i = from; i <= to; ++i)
      for (int c = 0; c < PrintCopies; ++c)
        if (!printPage(i)) return;
  }
  job.End();
  if (OnAfterPrint) OnAfterPrint();
}

}  // namespace bevaro
