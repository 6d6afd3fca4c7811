// `bevaro prepare`: prepares a report from a template and its data and writes the pages.

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "cli/terminal_progress.h"
#include "engine/report.h"
#include "render/page_output.h"

namespace bevaro::cli {

namespace {

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption, kPageOption, kDataOption}});
  const std::string outputPath = a.Output();
  const std::optional<int> page = a.Page();
  LoadedTemplate loaded = loadTemplate(a.Input(), a.Value(kDataOption.Name));
  TbvReport& report = *loaded.Report;
  // Pages go to the output as they are finished; a failed preparation drops
  // the output before anything reaches the target.
  std::unique_ptr<PageSink> output = openPageOutput(outputPath, {page.value_or(0), 1.0});
  report.EMFPages.SetSink(output.get());
  if (!prepareOrReportError(report)) return ExitFailure;
  report.EMFPages.FinishOutput();
  return ExitOk;
}

const CommandRegistration prepareCommand(
    {"prepare", "prepare TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] -o OUT.bvp|.pdf|.png|.svg|.emf|.txt [--page N]",
     run});

}  // namespace

}  // namespace bevaro::cli
