#pragma once
// One preparation of a report, from its start to its result: the passes over
// the template pages (two for a report that counts its pages first), one page
// run per template page (page_run.h), the state that lives only while it runs
// (the geometry a template page leaves to the next one printed on the same
// sheet, the cancel flag, the table guard, the runaway guard) and the first
// error, which it returns.
//
// Who calls whom, each only downwards:
//   the run          -> the page builder (page_builder.h): set up, build, restore
//   the page builder -> band output (band_output.h), the page flow (page_flow.h)
//   band output      -> the page flow, the subreport runner (subreports.h)
//   the subreport runner -> the page flow
//   all of them      -> the page geometry (page_geometry.h), pure functions
// Calls back up go through the interfaces the page run is given when it is set
// up: the page flow prints its page-start and page-end bands, and the
// subreport runner the bands it replays, through the page's BandPrinter (band
// output); the subreport runner records an inner page and fills its lists
// through the page's InnerPageBuilder (the page builder). The parts read and
// set the run's own state through currentRun().

#include <memory>
#include <string>
#include <vector>

#include "engine/resolved_names.h"

namespace bevaro {

class PageRun;
class PageSink;
class RunData;
class TbvBand;
class TbvPage;
class TbvReport;

/// What a preparation ended with.
struct PrepareResult {
  enum class Outcome { Finished, Cancelled, Failed };
  Outcome Status = Outcome::Finished;
  /// The system's error, when Failed: the message, then the object, band and
  /// template page it happened in, lines separated by CR.
  std::string ErrorText;
  /// What the run recovered from but the user should know (a band cut at the
  /// bottom of the sheet), each once.
  std::vector<std::string> Warnings;

  bool Failed() const { return Status == Outcome::Failed; }
  bool Cancelled() const { return Status == Outcome::Cancelled; }
};

class ReportRun {
 public:
  /// A run of report on the calling thread; it is the thread's current run
  /// until it is destroyed.
  explicit ReportRun(TbvReport& report);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  /// Prepares the report into its prepared pages, pass after pass, with the
  /// progress dialog or the report's OnProgress.
  PrepareResult Prepare();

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

 private:
  void runPasses();
  void build();

  int m_barrenPages = 0;
  std::vector<std::string> m_warnings;
};

/// The calling thread's current run; null outside a preparation.
ReportRun* currentRun();
/// True when the calling thread's run has been stopped (cancelled or failed).
bool runTerminated();

}  // namespace bevaro
