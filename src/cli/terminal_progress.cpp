#include "cli/terminal_progress.h"

#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "engine/context.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace bevaro::cli {

bool showProgressOnTerminal(TbvReport& report) {
  if (!isatty(STDERR_FILENO)) {
    report.ShowProgress = false;
    return false;
  }
  report.OnProgress = [](int n) {
    const EngineContext& e = engine();
    std::string line = toUtf8(e.FirstPass ? msg::firstPassPrefix : msg::buildingPrefix) + " " + std::to_string(n);
    if (!e.FirstPass && e.TotalPages > 0) line += " di " + std::to_string(e.TotalPages);
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
  };
  return true;
}

void showDocumentProgress(TbvReport& report, int number, int total) {
  report.OnProgress = [](int) {};
  std::fprintf(stderr, "\rDocumento %d di %d\033[K", number, total);
}

void clearProgressLine() { std::fprintf(stderr, "\r\033[K"); }

void printPreparationLines(const std::string& text) {
  std::string lines = text;
  for (char& c : lines)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "%s\n", toUtf8(lines).c_str());
}

bool prepareOrReportError(TbvReport& report, bool inWindow) {
  bool progressLine = !inWindow && showProgressOnTerminal(report);
  const auto endProgressLine = [&] {
    if (progressLine) clearProgressLine();
    progressLine = false;
  };
  const bool prepared = PrepareOrReportError(report, [&](const std::string& text, bool isError) {
    endProgressLine();
    // An output that could not take a page (a full disk) is the file's fault,
    // not the template's: its own message, without object, band and page.
    if (isError)
      if (const std::exception_ptr failure = report.EMFPages.SinkError()) std::rethrow_exception(failure);
    if (isError && inWindow) uiServices().MessageBox(text, msg::captionError, MessageIcon::Error);
    printPreparationLines(text);
  });
  endProgressLine();
  return prepared;
}

}  // namespace bevaro::cli
