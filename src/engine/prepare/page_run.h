#pragma once
// A template page while one run prepares it: its run-time bands, where the
// next band prints, and what it records and replays when it prints inside a
// subreport object. The run makes one per template page; the template page
// itself is only read.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pages.h"

namespace bevaro {

class BandPrinter;
class InnerPageBuilder;
class TbvBand;

/// What a step recorded while a subreport page runs (DeferredBand.Action)
/// does when it is replayed.
enum DeferredAction : std::uint8_t {
  daPrint = 0,        // print the band
  daFirst = 1,        // the band's data source goes to its first record
  daNext = 2,         // the band's data source moves to its next record
  daAccumulate = 3,   // the band's aggregates take the current record
  daCount = 4,        // a record was printed: the line counters go on
  daResetGroup = 5,   // a group (the band, a group header) starts: the master's aggregates restart
  daLineRestart = 6,  // the band's line number restarts
};

/// One band step recorded while a subreport page runs.
struct DeferredBand {
  TbvBand* Band = nullptr;
  std::uint8_t Action = 0;
};

class PageRun {
 public:
  explicit PageRun(TbvPage& page);
  ~PageRun();
  PageRun(const PageRun&) = delete;
  PageRun& operator=(const PageRun&) = delete;

  /// The template page: paper, layout and objects.
  TbvPage& Template;

  /// The bands belong to the page run while its page is set up.
  std::vector<std::unique_ptr<TbvBand>> RunTimeBands;
  std::array<TbvBand*, kBandTypeCount> Bands{};  // the first band of each type
  bool IsSubReportPage = false;
  bool BandsBuilt = false;
  int CurY = 0, CurBottomY = 0, CurColumn = 0, ColumnStartY = 0, CurX = 0;
  /// Where the content of a fresh page begins, below its page header and
  /// column header: a band that does not fit there gains nothing from a break
  /// and goes on over the next pages from there. An inner page's is the top of
  /// the host column it was given.
  int ContentTopY = -1;
  /// The open column has its footer already: the last column of a template
  /// page gets it before the report footer, which may then go on to a new column.
  bool ColumnFooterShown = false;
  std::vector<DeferredBand> DeferredBands;
  bool IsSubReportRun = false;
  int ReplayPos = 0;
  TbvBand* WaitingBand = nullptr;
  /// An inner page's host band while it replays there.
  TbvBand* HostBand = nullptr;
  /// An inner page whose band did not fit even on a fresh host page prints it
  /// anyway, overrunning, instead of breaking the host forever.
  bool ForceFit = false;
  int ColumnNo = 0;
  int RecordNo = 0;
  int ColCount = 1;  // the template page's, at least one
  int ColWidth = 0;

  /// What prints the page's bands for the page flow and the subreport
  /// runner, and what records the page when it prints inside a subreport
  /// object; both are given when the page is set up.
  const BandPrinter* Printer = nullptr;
  const InnerPageBuilder* Builder = nullptr;
};

}  // namespace bevaro
