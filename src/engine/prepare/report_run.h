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
// set the run's own state (run_state.h) through currentRun(), never the run.

#include "engine/prepare/prepare_result.h"
#include "engine/prepare/run_state.h"

namespace bevaro {

class TbvReport;

class ReportRun : public RunState {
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

 private:
  void runPasses();
  void build();
};

}  // namespace bevaro
