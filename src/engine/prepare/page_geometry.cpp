/*
 * Derives a template page's printable edges: each edge is its margin when that is nonzero, else
 * the printer's offset and printable extent. BottomY then subtracts the page footer's height, and
 * ReserveBelow gives the column footer's height.
 */
#include "engine/prepare/page_geometry.h"

#include "engine/band_view.h"
#include "engine/pages.h"
#include "engine/prepare/band.h"
#include "engine/prepare/page_run.h"

namespace bevaro {

int TopY(const TbvPage& page) { return page.Margins.Top != 0 ? page.Margins.Top : page.PageMetrics.PrintOffsetY; }

int LeftX(const TbvPage& page) { return page.Margins.Left != 0 ? page.Margins.Left : page.PageMetrics.PrintOffsetX; }

int RightX(const TbvPage& page) {
  const PageMetrics& m = page.PageMetrics;
  // With no right margin, an offset of 20 and a printable width of 760 give 780.
  return page.Margins.Right != 0 ? m.PageWidthPx - page.Margins.Right : m.PrintOffsetX + m.PrintWidthPx;
}

int SheetBottomY(const TbvPage& page) {
  const PageMetrics& m = page.PageMetrics;
  return page.Margins.Bottom != 0 ? m.PageHeightPx - page.Margins.Bottom : m.PrintOffsetY + m.PrintHeightPx;
}

int BottomY(const PageRun& page) {
  int bottom = SheetBottomY(page.Template);
  const TbvBand* footer = page.Bands[btPageFooter];
  // A page footer without objects reserves no room.
  if (footer && !footer->Objects.empty()) bottom -= footer->DY;
  return bottom;
}

int ReserveBelow(const TbvBand& band) {
  const TbvBand* footer = band.Page->Bands[btColumnFooter];
  // The column footer needs no room kept below itself, and neither does a column whose footer is
  // already shown.
  return footer && band.BandType != btColumnFooter && !band.Page->ColumnFooterShown ? footer->DY : 0;
}

}  // namespace bevaro
