#pragma once
// The page flow: where the next band goes on the prepared pages. It ends a
// column or a page (column footer, page footers) and opens the next one
// (overlay, page header, column header). The bands it prints itself go
// through the page run's band printer and always print where they stand:
// they never ask for another column or page, so ending a page can never start
// ending one again.

namespace bevaro {

class PageRun;
class TbvBand;

/// Prints a band at the print position. The page flow prints its page-start
/// and page-end bands through it, the subreport runner the bands it replays;
/// band output implements it.
class BandPrinter {
 public:
  /// Prints the band; true when it could not be printed where it stood.
  virtual bool DrawBand(TbvBand& band) const = 0;

 protected:
  ~BandPrinter() = default;
};

/// Prints the band, or records it when the page runs as a subreport; nothing for no band.
void OutputBand(PageRun& page, TbvBand* band);
/// Ends the current prepared page (column and page footers) and opens the
/// next; asking is the band that needs the room, named if the run gives up.
void NewPage(PageRun& page, const TbvBand* asking = nullptr);
/// Moves to the next column, or to a new page after the last column.
void NextColumnOrPage(PageRun& page, const TbvBand* asking);
/// Prints the page footer on the open prepared pages from PageNo on, closing them when close is set.
void ShowPageFooters(PageRun& page, bool close);
/// True while the page flow prints its own bands: they print where they stand.
bool InPageFlow();

}  // namespace bevaro
