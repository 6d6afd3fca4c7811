#pragma once
// The template pages of a report: paper and layout fields and the owned
// objects. What a page is while a run prepares it lives in its page run.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/printer_settings.h"
#include "graphics/geometry.h"

namespace bevaro {

class Stream;
class TbvReport;
class TbvView;

constexpr int kBandTypeCount = 22;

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
