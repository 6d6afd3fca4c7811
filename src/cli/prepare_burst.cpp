#include "cli/prepare_burst.h"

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
  int done = 0;
  for (const BurstDocument& d : documents) {
    if (terminal) showDocumentProgress(report, ++done, static_cast<int>(documents.size()));
    const auto folder = std::filesystem::path(d.FileName).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder);
    std::unique_ptr<PageSink> output = openPageOutput(d.FileName, options);
    report.EMFPages.SetSink(output.get());
    if (!burst.Prepare(d)) {
      report.EMFPages.SetSink(nullptr);
      if (terminal) clearProgressLine();
      printPreparationError();
      return ExitFailure;
    }
    report.EMFPages.FinishOutput();
    report.EMFPages.SetSink(nullptr);
  }
  if (terminal) clearProgressLine();
  return ExitOk;
}

}  // namespace bevaro::cli
