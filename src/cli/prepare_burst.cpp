/*
 * Prepares each burst document into its own output: the report's page sink is pointed at a new
 * output, the document is prepared, the output finished and the sink detached. Every output joins
 * one AtomicFileSet, committed only after the last document succeeds.
 */
#include "cli/prepare_burst.h"

#include <exception>
#include <filesystem>

#include "cli/command.h"
#include "cli/terminal_progress.h"
#include "engine/context.h"
#include "engine/report.h"

namespace bevaro::cli {

int prepareEachRecord(TbvReport& report, const std::string& pattern, Shard shard, const PageOutputOptions& options,
                      bool terminal) {
  Burst burst(report);
  const std::vector<BurstDocument> documents = burst.Documents(pattern, shard);
  // The documents of a batch are one set: a failure partway leaves every old one as it was.
  AtomicFileSet batch;
  PageOutputOptions batchOptions = options;
  batchOptions.Set = &batch;
  int done = 0;
  for (const BurstDocument& d : documents) {
    if (terminal) showDocumentProgress(report, ++done, static_cast<int>(documents.size()));
    const auto folder = std::filesystem::path(d.FileName).parent_path();
    // Folders named by the pattern are created before the output is opened in them.
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::unique_ptr<PageSink> output = openPageOutput(d.FileName, batchOptions);
    report.EMFPages.SetSink(output.get());
    const PrepareResult result = burst.Prepare(d);
    if (terminal) clearProgressLine();
    for (const std::string& warning : result.Warnings) printPreparationLines(warning);
    if (result.Failed()) {
      // Detached before the rethrow or return, so the report holds no pointer to the output freed
      // on leaving.
      report.EMFPages.SetSink(nullptr);
      // An error the sink raised is rethrown ahead of the preparation's own text.
      if (const std::exception_ptr failure = report.EMFPages.SinkError()) std::rethrow_exception(failure);
      printPreparationLines(result.ErrorText);
      return ExitFailure;
    }
    report.EMFPages.FinishOutput();
    report.EMFPages.SetSink(nullptr);
  }
  if (terminal) clearProgressLine();
  batch.Commit();
  return ExitOk;
}

}  // namespace bevaro::cli
