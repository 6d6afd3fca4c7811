#pragma once
// What the parts of a preparation (the page builder, band output, the page
// flow, the subreport runner) share while it runs: the state the run owns and
// they read and set through currentRun(). The run itself (report_run.h) is
// above them all, so they see only this.

#include <memory>
#include <string>
#include <vector>

#include "engine/resolved_names.h"

namespace bevaro {

class PageRun;
class RunData;
class TbvBand;
class TbvPage;
class TbvReport;

class RunState {
 public:
  explicit RunState(TbvReport& report);
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  TbvReport& Report;
  /// The user cancelled or an error happened: every loop of the run stops.
  bool Terminated = false;
  /// The pass only counts pages (the first of two): nothing is drawn.
  bool CountingPass = false;
  /// The progress shows the page total of the counting pass.
  bool ShowsTotal = false;

  // What a template page leaves for the next one when that continues on the same sheet.
  bool AppendToPrevPage = false;
  int SavedCurY = 0;
  int SavedBottomY = 0;
  bool FooterPending = false;

  /// A table is being printed across a band (table bands do not nest).
  bool TableDrawing = false;
  /// The page flow is printing its own bands (see page_flow.h).
  int PageFlowDepth = 0;

  /// One page run per template page, in the template's order, made when the run starts.
  std::vector<std::unique_ptr<PageRun>> PageRuns;

  /// What the names of the report's expressions stand for, found as they are first met.
  ResolvedNames Names;
  /// The run's own data containers, searched before the registry's (run_data.h); not owned.
  const RunData* Data = nullptr;

  /// Notes something the run recovered from, for the caller to tell the user.
  void Warn(const std::string& text);

  /// Counts a page added; stops the run when several pages in a row came
  /// without a record read or any band printed (a layout that can never fit).
  void PageAdded(const TbvPage& page, const TbvBand* band);
  /// Something was printed or a record was read since the last page was added.
  void MadeProgress() { m_barrenPages = 0; }

 protected:
  ~RunState();
  std::vector<std::string> m_warnings;

 private:
  int m_barrenPages = 0;
};

/// The calling thread's current run; null outside a preparation.
RunState* currentRun();
/// True when the calling thread's run has been stopped (cancelled or failed).
bool runTerminated();

}  // namespace bevaro
