#include "cli/terminal_progress.h"

#include <unistd.h>

#include <cstdio>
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

bool prepareOrReportError(TbvReport& report, bool inWindow) {
  bool progressLine = !inWindow && showProgressOnTerminal(report);
  const auto clearProgressLine = [&] {
    if (progressLine) std::fprintf(stderr, "\r\033[K");
    progressLine = false;
  };
  const bool prepared = PrepareOrReportError(report, [&](const std::string& text, bool isError) {
    clearProgressLine();
    if (isError && inWindow) uiServices().MessageBox(text, msg::captionError, MessageIcon::Error);
    std::string lines = text;
    for (char& c : lines)
      if (c == '\r') c = '\n';
    std::fprintf(stderr, "%s\n", toUtf8(lines).c_str());
  });
  clearProgressLine();
  return prepared;
}

}  // namespace bevaro::cli
