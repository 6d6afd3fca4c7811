// `bevaro prepare`: prepares a report from a template and its data and writes the pages.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "engine/context.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/text.h"
#include "render/page_output.h"

namespace bevaro::cli {

namespace {

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption, kPageOption, kDataOption}});
  const std::string outputPath = a.Output();
  const std::optional<int> page = a.Page();
  LoadedTemplate loaded = loadTemplate(a.Input(), a.Value(kDataOption.Name));
  TbvReport& report = *loaded.Report;
  const bool terminal = isatty(STDERR_FILENO);
  if (terminal) {
    report.OnProgress = [](int n) {
      const EngineContext& e = engine();
      std::string line = toUtf8(e.FirstPass ? msg::firstPassPrefix : msg::buildingPrefix) + " " + std::to_string(n);
      if (!e.FirstPass && e.TotalPages > 0) line += " di " + std::to_string(e.TotalPages);
      std::fprintf(stderr, "\r%s\033[K", line.c_str());
    };
  } else {
    report.ShowProgress = false;
  }
  // Pages go to the output as they are finished; a failed preparation drops
  // the output before anything reaches the target.
  std::unique_ptr<PageSink> output = openPageOutput(outputPath, {page.value_or(0), 1.0});
  report.EMFPages.SetSink(output.get());
  report.PrepareReport();
  if (terminal) std::fprintf(stderr, "\r\033[K");
  if (engine().ErrorFlag) {
    std::string text = engine().ErrorText;
    for (char& c : text)
      if (c == '\r') c = '\n';
    std::cerr << toUtf8(text) << "\n";
    return ExitFailure;
  }
  report.EMFPages.FinishOutput();
  return ExitOk;
}

const CommandRegistration prepareCommand(
    {"prepare", "prepare TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] -o OUT.bvp|.pdf|.png|.svg|.emf|.txt [--page N]",
     run});

}  // namespace

}  // namespace bevaro::cli
