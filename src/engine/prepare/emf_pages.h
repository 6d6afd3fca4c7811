#pragma once
// The prepared pages of a report: one enhanced metafile per page with the
// paper format it is printed on.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/printer_settings.h"
#include "graphics/canvas.h"
#include "graphics/metafile.h"

namespace bevaro {

class TbvPage;
class TbvReport;

struct TbvEMFPage {
  std::int16_t PaperSize = 0;
  std::int32_t PaperWidth = 0;
  std::int32_t PaperHeight = 0;
  std::uint8_t Orientation = 0;
  std::uint8_t PageFlag = 0;
  bevaro::PageMetrics PageMetrics;
  bevaro::Metafile Metafile;
  std::unique_ptr<bevaro::Canvas> Canvas;  // open while the page is still drawn
};

class TbvEMFPages {
 public:
  explicit TbvEMFPages(TbvReport* report) : Report(report) {}
  ~TbvEMFPages();
  TbvEMFPages(const TbvEMFPages&) = delete;
  TbvEMFPages& operator=(const TbvEMFPages&) = delete;

  int Count() const { return static_cast<int>(m_pages.size()); }
  TbvEMFPage& Pages(int index) const { return *m_pages.at(index); }
  /// Frees every page.
  void Clear();
  void AddPage(TbvPage& page);
  void ClosePage(int index);

  TbvReport* Report;

 protected:
  std::vector<std::unique_ptr<TbvEMFPage>> m_pages;
};

}  // namespace bevaro
