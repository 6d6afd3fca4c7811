#pragma once
// The printer of a program: a QPrinter that the print dialog configures. Each
// print job is written as a PDF and handed to CUPS, so that a printer which
// refuses it or has gone away is reported instead of passing for success.

#include <QPainter>
#include <QPrinter>
#include <memory>
#include <string>

#include "engine/printer_settings.h"

class QTemporaryFile;

namespace bevaro {

class QtPrinter : public PrinterDevice {
 public:
  /// The system's default printer (none when CUPS offers no printer).
  QtPrinter();
  ~QtPrinter() override;

  /// The QPrinter a print dialog edits: printer name, output file, resolution.
  QPrinter& Printer() { return m_printer; }
  /// Chooses a printer by its CUPS name. Throws Error when CUPS has no such printer.
  void SelectPrinterByName(const std::string& name);

  void ApplyPaper(int paperSize, int width, int height, int orientation) override;
  int PrinterCount() const override;
  void SelectPrinter(int index) override;
  int CurrentPrinter() const override;
  Point Resolution() const override;
  Point PhysicalOffset() const override;
  void BeginDoc(const std::string& title) override;
  void NewPage() override;
  void DrawPage(const Metafile& page, const Rect& target) override;
  void EndDoc() override;
  void Abort() override;

 private:
  void openJob();
  void submitJob();
  void closeJob();

  QPrinter m_printer{QPrinter::HighResolution};
  std::string m_title;                     // UTF-8
  std::unique_ptr<QTemporaryFile> m_file;  // the job's PDF until CUPS has it
  std::unique_ptr<QPrinter> m_job;         // writes that PDF
  QPainter m_painter;
  bool m_newPage = false;
};

/// The program's printer, made on first use; installPrinter puts it into the
/// calling thread's printer settings.
QtPrinter& applicationPrinter();
void installApplicationPrinter();

}  // namespace bevaro
