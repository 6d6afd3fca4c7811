// `bevaro print`: prints a prepared report, or a template prepared first, on a
// CUPS printer: a choice of pages, copies, collation.

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/template_input.h"
#include "cli/terminal_progress.h"
#include "cli/window_commands.h"
#include "engine/report.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "render/gui_application.h"
#include "render/qt_printer.h"

namespace bevaro::cli {

namespace {

const OptionSpec kTitleOption{"--title"};  // the report's title: the job is "Bevaro- TITLE"

/// The 0-based indices of the chosen pages that exist, in page order.
std::vector<int> chosenPages(const std::vector<PageRange>& ranges, int pageCount) {
  std::set<int> pages;
  for (const PageRange& r : ranges)
    for (int p = r.First; p <= std::min(r.Last, pageCount); ++p) pages.insert(p - 1);
  if (pages.empty()) throw Error(msg::noPageInRange(pageCount));
  return {pages.begin(), pages.end()};
}

/// The printer the settings hand to print jobs, for as long as the command runs.
class PrinterInstalled {
 public:
  explicit PrinterInstalled(PrinterDevice& printer) { printerSettings().SetPrinter(&printer); }
  ~PrinterInstalled() { printerSettings().SetPrinter(nullptr); }
  PrinterInstalled(const PrinterInstalled&) = delete;
  PrinterInstalled& operator=(const PrinterInstalled&) = delete;
};

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kDataOption, kPrinterOption, kPagesOption, kCopiesOption, kCollateOption, kTitleOption}});
  const std::vector<PageRange> ranges = a.Pages();
  const int copies = a.Copies();
  ensureGuiApplication();
  QtPrinter printer;
  if (const auto name = a.Value(kPrinterOption.Name)) printer.SelectPrinterByName(*name);

  const LoadedTemplate loaded = loadReportOrTemplate(a.Input(), a.Value(kDataOption.Name));
  if (!isPreparedReport(a.Input()) && !prepareOrReportError(*loaded.Report)) return ExitFailure;
  TbvReport& report = *loaded.Report;
  if (!ranges.empty()) report.EMFPages.KeepPages(chosenPages(ranges, report.EMFPages.Count()));
  if (const auto title = a.Value(kTitleOption.Name)) report.Title = fromUtf8(*title);
  report.OnProgress = nullptr;
  report.ShowProgress = false;
  const PrinterInstalled installed(printer);
  report.PrintPages(1, report.EMFPages.Count(), copies, a.Has(kCollateOption.Name));
  return ExitOk;
}

const CommandRegistration printCommand({kPrintCommand.Name, kPrintCommand.Synopsis, run});

}  // namespace

}  // namespace bevaro::cli
