#include "render/qt_printer.h"

#include <cups/cups.h>

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>

#include "engine/report_messages.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "render/emf_player.h"

namespace bevaro {

namespace {

QString qutf8(const std::string& text) { return QString::fromStdString(toUtf8(text)); }

// CUPS answers a job for a queue being deleted with a server error, so a
// failed job asks again whether its printer is still there.
bool printerExists(const std::string& name) {
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  const bool found = cupsGetDest(name.c_str(), nullptr, n, dests) != nullptr;
  cupsFreeDests(n, dests);
  return found;
}

}  // namespace

QtPrinter::QtPrinter() { m_printer.setFullPage(false); }

QtPrinter::~QtPrinter() { closeJob(); }

void QtPrinter::SelectPrinterByName(const std::string& name) {
  const QString wanted = qutf8(name);
  // Qt turns an unknown name into a PDF file silently; that must not pass for printing.
  if (!QPrinterInfo::availablePrinterNames().contains(wanted)) throw Error(msg::unknownPrinter(name));
  m_printer.setPrinterName(wanted);
}

void QtPrinter::ApplyPaper(int paperSize, int width, int height, int orientation) {
  QPageSize size;
  if (paperSize != kCustomPaper) size = QPageSize(QPageSize::id(paperSize));
  QPageLayout::Orientation turn = orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait;
  if (!size.isValid() || size.id() == QPageSize::Custom) {
    // A custom size is printed as it is laid out: the longer side decides the turn.
    size = QPageSize(QSizeF(std::min(width, height) / 10.0, std::max(width, height) / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
    turn = width > height ? QPageLayout::Landscape : QPageLayout::Portrait;
  }
  m_printer.setPageSize(size);
  m_printer.setPageOrientation(turn);
}

int QtPrinter::PrinterCount() const { return static_cast<int>(QPrinterInfo::availablePrinterNames().size()); }

void QtPrinter::SelectPrinter(int index) {
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (index >= 0 && index < names.size()) m_printer.setPrinterName(names[index]);
}

int QtPrinter::CurrentPrinter() const {
  return static_cast<int>(QPrinterInfo::availablePrinterNames().indexOf(m_printer.printerName()));
}

Point QtPrinter::Resolution() const { return {m_printer.resolution(), m_printer.resolution()}; }

Point QtPrinter::PhysicalOffset() const {
  const QRectF page = m_printer.pageRect(QPrinter::DevicePixel), paper = m_printer.paperRect(QPrinter::DevicePixel);
  return {static_cast<int>(std::lround(page.left() - paper.left())),
          static_cast<int>(std::lround(page.top() - paper.top()))};
}

void QtPrinter::BeginDoc(const std::string& title) {
  closeJob();
  m_title = title;
}

void QtPrinter::NewPage() { m_newPage = true; }

void QtPrinter::DrawPage(const Metafile& page, const Rect& target) {
  // The job is opened with its first page, so a job without pages leaves no blank sheet.
  if (!m_job) openJob();
  else if (m_newPage && !m_job->newPage()) throw Error(msg::printJobNotWritten);
  m_newPage = false;
  playMetafile(m_painter, page, QRectF(target.Left, target.Top, target.Width(), target.Height()));
}

void QtPrinter::EndDoc() {
  if (!m_job) {
    closeJob();
    return;
  }
  m_painter.end();
  try {
    submitJob();
  } catch (...) {
    closeJob();
    throw;
  }
  closeJob();
}

void QtPrinter::Abort() { closeJob(); }

void QtPrinter::openJob() {
  m_file = std::make_unique<QTemporaryFile>(QDir::tempPath() + "/bevaro-print-XXXXXX.pdf");
  if (!m_file->open()) throw Error(msg::printJobNotWritten);
  m_file->close();  // the PDF writer opens it by name
  m_job = std::make_unique<QPrinter>(QPrinter::HighResolution);
  m_job->setOutputFormat(QPrinter::PdfFormat);
  m_job->setOutputFileName(m_file->fileName());
  m_job->setResolution(m_printer.resolution());
  m_job->setPageLayout(m_printer.pageLayout());
  m_job->setFullPage(false);
  m_job->setDocName(qutf8(m_title));
  m_job->setCreator("Bevaro");
  m_newPage = false;
  if (!m_painter.begin(m_job.get())) throw Error(msg::printJobNotWritten);
}

void QtPrinter::submitJob() {
  const QByteArray file = QFile::encodeName(m_file->fileName());
  // "Print to file" in the print dialog: the PDF goes to the chosen file.
  if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) {
    try {
      writeFileAtomically(m_printer.outputFileName().toStdString(), readFile(file.constData()));
    } catch (const StreamError&) {
      throw Error(msg::printJobNotWritten);
    }
    return;
  }
  std::string name = m_printer.printerName().toStdString();
  if (name.empty()) {
    const char* fallback = cupsGetDefault();
    if (!fallback) throw Error(msg::noPrinter);
    name = fallback;
  }
  const int job = cupsPrintFile(name.c_str(), file.constData(), toUtf8(m_title).c_str(), 0, nullptr);
  if (job > 0) return;
  const ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_ERROR_NOT_FOUND || !printerExists(name)) throw Error(msg::printerGone(fromUtf8(name)));
  throw Error(msg::printRefused(fromUtf8(name), ippErrorString(status)));
}

void QtPrinter::closeJob() {
  if (m_painter.isActive()) m_painter.end();
  m_job.reset();
  m_file.reset();
  m_newPage = false;
}

QtPrinter& applicationPrinter() {
  // Made once the application exists and never destroyed: a QPrinter must not
  // outlive the application object at exit.
  static QtPrinter* printer = new QtPrinter;
  return *printer;
}

void installApplicationPrinter() { printerSettings().SetPrinter(&applicationPrinter()); }

}  // namespace bevaro
