#pragma once
// The page builder: turns one template page into prepared pages. A page is set
// up once per preparation (run-time bands, objects sorted into them, data
// sources bound, aggregate calls registered), then built: page-start bands, the
// data loop over master, detail and subdetail records with their headers,
// footers and groups, and the page-end bands, opening a new prepared page
// whenever a band does not fit.

namespace bevaro {

class TbvBand;
class TbvDataset;
class TbvPage;

/// Where the printable area of a page starts and ends, from its margins (or
/// the printer's offsets where a margin is 0). BottomY leaves room for the
/// page footer band when it has objects.
int TopY(const TbvPage& page);
int LeftX(const TbvPage& page);
int RightX(const TbvPage& page);
int BottomY(const TbvPage& page);

/// Builds the page's run-time bands, sorts its objects into them, binds their
/// data sources and registers the aggregate calls of its memos. Errors go to
/// the preparation error report and stop the set-up.
void SetUpPage(TbvPage& page);
/// Destroys the run-time bands and gives the objects their design geometry back.
void RestorePage(TbvPage& page);
/// Builds the prepared pages of one template page; a page that runs as a
/// subreport records its band sequence instead of printing.
void BuildPage(TbvPage& page);
/// Ends the current prepared page (column and page footers) and opens the next.
void NewPage(TbvPage& page);
/// Prints the page footer on the open prepared pages from PageNo on, closing them when close is set.
void ShowPageFooters(TbvPage& page, bool close);
/// Prints the band, or records it when the page runs as a subreport; nothing for no band.
void OutputBand(TbvPage& page, TbvBand* band);
/// Fills the rest of the page with empty copies of a data band.
void CompleteList(TbvPage& page, TbvBand& band);
/// Whether the data source stands on its last record.
bool IsLastRecord(TbvDataset& dataSet);

}  // namespace bevaro
