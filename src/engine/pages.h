#pragma once
// The template pages of a report: paper and layout fields, the owned objects,
// and the run-time fields the page builder uses.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/printer_settings.h"
#include "graphics/geometry.h"

namespace bevaro {

class Stream;
class TbvBand;
class TbvReport;
class TbvView;

constexpr int kBandTypeCount = 22;

/// One band step recorded while a subreport page runs: 0 print, 1 first record, 2 next record.
struct DeferredBand {
  TbvBand* Band = nullptr;
  std::uint8_t Action = 0;
};

class TbvPage {
 public:
  /// A page with the default fields and the paper applied.
  TbvPage();
  /// Frees the objects last to first.
  ~TbvPage();
  TbvPage(const TbvPage&) = delete;
  TbvPage& operator=(const TbvPage&) = delete;

  /// Applies the stored paper through the printer settings, takes back what they
  /// report and recomputes PageMetrics.
  void ApplyPaper();
  void LoadFromStream(Stream& s, int version);
  void SaveToStream(Stream& s) const;

  // Stored.
  int PaperSize = 9;
  int PaperWidth = 0;
  int PaperHeight = 0;
  Rect Margins{38, 38, 38, 57};  // left, top, right, bottom; 0 = the printer's offset
  std::uint8_t Orientation = 0;
  std::int16_t PrintHeaderOnFirstPage = -1;
  std::int16_t PrintFooterOnLastPage = -1;
  std::int16_t RepeatTableHeader = 0;
  std::int16_t PrintToPrevPage = 0;
  int ColCount = 0;
  int ColGap = 0;
  int ScaleX = 100;
  int ScaleY = 100;

  std::vector<std::unique_ptr<TbvView>> Objects;
  bevaro::PageMetrics PageMetrics;

  // Run-time fields of the page builder. The bands belong to the page while it is set up.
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
  int ColWidth = 0;
};

class TbvPages {
 public:
  explicit TbvPages(TbvReport* report) : Report(report) {}
  TbvPages(const TbvPages&) = delete;
  TbvPages& operator=(const TbvPages&) = delete;

  int Count() const { return static_cast<int>(m_pages.size()); }
  /// The page at index; throws Error for an index out of range.
  TbvPage& Pages(int index) const;
  /// Frees every page, first to last.
  void Clear();
  /// Appends a new default page.
  TbvPage& Add();
  /// Frees page index; subreport objects on the pages before it that show it are
  /// freed too, and those showing a later page are renumbered.
  void Delete(int index);

  TbvReport* Report;

 private:
  std::vector<std::unique_ptr<TbvPage>> m_pages;
};

}  // namespace bevaro
