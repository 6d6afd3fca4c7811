#pragma once
// Subreports: a subreport object prints another template page inside its band.
// The inner page's band sequence is recorded first (its data loop runs without
// printing), then replayed onto the host's prepared pages, breaking the host's
// columns and pages where the inner output runs out of room. It records
// through the inner page's builder and prints through its band printer, both
// given to the page when it is set up.

namespace bevaro {

class PageRun;
class TbvBand;

/// The page builder as the subreport runner has it work on an inner page.
class InnerPageBuilder {
 public:
  /// Runs the inner page's data loop, recording its band sequence instead of printing.
  virtual void RecordPage(PageRun& page) const = 0;
  /// Fills the rest of the column with empty copies of a data band.
  virtual void CompleteList(PageRun& page, TbvBand& band) const = 0;

 protected:
  ~InnerPageBuilder() = default;
};

/// Records the inner pages of the band's subreport objects and places them in the band.
void StartSubReports(TbvBand& band);
/// Replays the recorded inner pages onto the host until all have finished.
void RunSubReports(TbvBand& band);
/// Replays an inner page's recorded entries; true when it ran out of room.
bool ReplaySubReport(PageRun& page);
/// Forgets an inner page's recorded entries.
void ClearDeferred(PageRun& page);
/// True when an inner page replays in a band on a page of its own, directly
/// or through the subreports of other inner pages: that page can break.
bool PrintsInBreakableHost(const PageRun& page);
/// Moves an inner page that has a fresh host column already, and still runs
/// out of room, on to the next column of the page it prints in (a new page
/// after its last), where its band goes on; false when there is no such page.
bool ContinueInNextHostColumn(PageRun& page);

}  // namespace bevaro
