#pragma once
// The page builder: turns one template page into prepared pages. A page is set
// up once per preparation (run-time bands, objects sorted into them, data
// sources bound, aggregate calls registered), then built: page-start bands, the
// data loop over master, detail and subdetail records with their headers,
// footers and groups, and the page-end bands, opening a new prepared page
// whenever a band does not fit.

#include <cstdint>

namespace bevaro {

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

class TbvBand;
class TbvDataset;
class PageRun;
class ReportRun;

/// Marks the pages the page's subreport objects show as inner pages, which
/// print only inside their subreport object.
void MarkSubReportPages(ReportRun& run, const PageRun& page);
/// Builds the page's run-time bands, sorts its objects into them, binds their
/// data sources and registers the aggregate calls of its memos. Errors go to
/// the preparation error report and stop the set-up.
void SetUpPage(PageRun& page);
/// Destroys the run-time bands and gives the objects their design geometry back.
void RestorePage(PageRun& page);
/// Builds the prepared pages of one template page; a page that runs as a
/// subreport records its band sequence instead of printing.
void BuildPage(PageRun& page);
/// Fills the rest of the page with empty copies of a data band.
void CompleteList(PageRun& page, TbvBand& band);
/// Whether the data source stands on its last record.
bool IsLastRecord(TbvDataset& dataSet);

}  // namespace bevaro
