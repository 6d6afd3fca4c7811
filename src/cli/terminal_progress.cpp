/*
 * Writes preparation progress to stderr as one line rewritten in place: "\r" returns to the start
 * of the line and "\033[K" erases what is left, so a shorter text leaves no stray characters
 * behind. The progress callback reads engine() at each call, so its prefix and page total follow
 * the pass being run.
 */
#include "cli/terminal_progress.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/context.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/text.h"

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
  // Silences page progress so it cannot overwrite the document line that follows.
  report.OnProgress = [](int) {};
  std::fprintf(stderr, "\rDocumento %d di %d\033[K", number, total);
}

void clearProgressLine() { std::fprintf(stderr, "\r\033[K"); }

void printPreparationError() {
  std::string text = engine().ErrorText;
  for (char& c : text)
    if (c == '\r') c = '\n';
  std::fprintf(stderr, "%s\n", toUtf8(text).c_str());
}

}  // namespace bevaro::cli
