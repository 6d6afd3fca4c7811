// `bevaro prepare`: prepares a report from a template and its data and writes the pages.

#include <exception>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/prepare_burst.h"
#include "cli/template_input.h"
#include "cli/terminal_progress.h"
#include "engine/prepare/export_filters.h"
#include "engine/report.h"
#include "platform/text.h"
#include "render/page_output.h"

namespace bevaro::cli {

namespace {

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption, kPageOption, kDataOption, kTitleOption, kBurstOption, kShardOption}});
  const std::string outputPath = a.Output();
  const std::optional<int> page = a.Page();
  const std::optional<Shard> shard = a.BurstShard();
  // A target that cannot be written is refused before the data is opened.
  if (!shard) checkOutputTarget(outputPath, page.value_or(0));
  LoadedTemplate loaded = loadTemplate(a.Input(), a.Value(kDataOption.Name));
  TbvReport& report = *loaded.Report;
  const auto title = a.Value(kTitleOption.Name);
  const PageOutputOptions options{page.value_or(0), 1.0, {title ? fromUtf8(*title) : documentTitle(report, a.Input())}};
  if (shard) return prepareEachRecord(report, outputPath, *shard, options, showProgressOnTerminal(report));
  // Pages go to the output as they are finished; a failed preparation drops
  // the output before anything reaches the target.
  std::unique_ptr<PageSink> output = openPageOutput(outputPath, options);
  report.EMFPages.SetSink(output.get());
  if (!prepareOrReportError(report)) return ExitFailure;
  report.EMFPages.FinishOutput();
  return ExitOk;
}

const CommandRegistration prepareCommand(
    {"prepare", "prepare TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] -o OUT.bvp|.pdf|.png|.svg|.emf|.txt|.csv|.xlsx|.html "
     "[--page N] [--title TESTO] [--burst [--shard K/N]]",
     run});

}  // namespace

}  // namespace bevaro::cli
