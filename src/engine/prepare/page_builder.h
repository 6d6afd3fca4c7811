#pragma once
// The page builder: turns one template page into prepared pages. A page is set
// up once per preparation (run-time bands, objects sorted into them, data
// sources bound, aggregate calls registered), then built: page-start bands, the
// data loop over master, detail and subdetail records with their headers,
// footers and groups, and the page-end bands, opening a new prepared page
// whenever a band does not fit.

namespace bevaro {

class PageRun;
class RunState;
class TbvBand;
class TbvDataset;

/// Marks the pages the page's subreport objects show as inner pages, which
/// print only inside their subreport object.
void MarkSubReportPages(RunState& run, const PageRun& page);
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
