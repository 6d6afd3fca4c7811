/*
 * Computes the preview's geometry as plain functions: pixel sizes from paper sizes in tenths of a
 * millimetre and the zoom, each sheet's left edge, rows stacking sheets with gaps, scroll ranges,
 * the zoom of the fit modes, and the zoom box's text both ways. layoutPages is the centre: from
 * shown sizes and scroll positions it gives sheet rectangles, row tops, total height and the page
 * at the top.
 */
#include "preview/preview_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/prepare/emf_pages.h"
#include "platform/convert.h"
#include "platform/locale.h"

namespace bevaro {

const char* const kZoomModeTexts[3] = {"Larghezza", "Una pagina", "Due pagine"};

// Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
int roundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

PageScale pageScale(const TbvEMFPage& page, double zoom) {
  // A page without a drawing still takes its paper's place.
  const double w = page.Metafile.Width() > 0 ? page.Metafile.Width() : page.PaperWidth * kPixelsPerTenthMm;
  const double h = page.Metafile.Height() > 0 ? page.Metafile.Height() : page.PaperHeight * kPixelsPerTenthMm;
  PageScale s;
  // Paper width 2100 drawn in a 1588-unit metafile at zoom 100 gives 794/1588 = 0.5 pixels per
  // unit.
  if (w > 0) s.X = page.PaperWidth * kPixelsPerTenthMm / w * zoom / 100;
  if (h > 0) s.Y = page.PaperHeight * kPixelsPerTenthMm / h * zoom / 100;
  return s;
}

QSizeF shownSize(const TbvEMFPage& page, double zoom) {
  return {page.PaperWidth * kPixelsPerTenthMm * zoom / 100, page.PaperHeight * kPixelsPerTenthMm * zoom / 100};
}

std::vector<QSizeF> shownSizes(const TbvEMFPages& pages, double zoom) {
  std::vector<QSizeF> sizes;
  sizes.reserve(pages.Count());
  for (int i = 0; i < pages.Count(); ++i) sizes.push_back(shownSize(pages.Pages(i), zoom));
  return sizes;
}

QSize pageSizeAt100(const TbvEMFPage& page) {
  return {roundEven(page.PaperWidth * kPixelsPerTenthMm), roundEven(page.PaperHeight * kPixelsPerTenthMm)};
}

int pageLeft(double w, int index, TZoomMode mode, int panelWidth) {
  const double W = panelWidth;
  // A page wider than the panel gets a fixed 10-pixel margin and the horizontal bar does the rest.
  if (roundEven(w - W) > 0) return 10;
  // Centred with the margins: panel 1000 and page 794 give round((1000-814-2)/2)+10 = 102.
  if (mode != zmTwoPages) return roundEven((W - (w + 20) - 2) / 2) + 10;
  // Two-page mode centres even indexes in the left half and odd ones in the right: panel 1800 and
  // page 794 give 52 and 952.
  if (index % 2 == 0) return roundEven((W / 2 - w - 2) / 2);
  return roundEven((W / 2 - w - 2) / 2 + W / 2);
}

PageLayout layoutPages(const std::vector<QSizeF>& shown, TZoomMode mode, int panelWidth, int vpos, int hpos) {
  PageLayout l;
  int rowTop = 10, rowHeight = 0;
  std::size_t rowStart = 0;
  auto endRow = [&](std::size_t end) {
    for (std::size_t j = rowStart; j < end; ++j) l.RowTops[j] = rowTop;
    // Each row is followed by a 12-pixel gap.
    rowTop += rowHeight + 12;
    l.Total += rowHeight + 12;
    rowHeight = 0;
    rowStart = end;
  };
  l.Sheets.resize(shown.size());
  l.RowTops.resize(shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QSizeF s = shown[i];
    const int y = rowTop - vpos;
    // Row tops only grow, so this ends on the last page whose top is scrolled to 10 or above.
    if (y <= 10) l.CandidatePage = static_cast<int>(i) + 1;
    const int x = pageLeft(s.width(), static_cast<int>(i), mode, panelWidth) - hpos;
    // The rectangle reaches one pixel past the width and height for the border.
    l.Sheets[i] = QRect(QPoint(x, y), QPoint(roundEven(x + s.width() + 1), roundEven(y + s.height() + 1)));
    rowHeight = std::max(rowHeight, roundEven(s.height()));
    // Two-page mode closes a row after each odd index; the other modes give each page its own row.
    if (mode != zmTwoPages || i % 2 == 1) endRow(i + 1);
  }
  // A last odd page in two-page mode still gets its row.
  if (rowStart < shown.size()) endRow(shown.size());
  // An even candidate is a right-hand page, so the row's left page is taken: 4 becomes 3.
  if (mode == zmTwoPages && l.CandidatePage % 2 == 0) --l.CandidatePage;
  return l;
}

int verticalRange(int total, int panelHeight) { return std::max(0, total - panelHeight); }

int horizontalRange(int maxPageWidth, double zoom, int panelWidth) {
  const int h = roundEven(maxPageWidth * zoom / 100) - panelWidth;
  // The extra 20 pixels cover the margins on both sides.
  return h > 0 ? h + 20 : 0;
}

double zoomForMode(TZoomMode mode, double zoom, int maxPageWidth, int maxPageHeight, QSize panel) {
  if (mode == zmPercent || maxPageWidth <= 0 || maxPageHeight <= 0) return zoom;
  const double W = panel.width(), H = panel.height();
  const double width = mode == zmTwoPages ? 2.0 * maxPageWidth : maxPageWidth;
  double d = (W - 20) / width;
  // When the tallest page at full width would exceed the panel's height less 20, the height
  // decides: panel 1000×700 and page 794×1123 give 980/794 ≈ 1.234, then 680/1123 ≈ 0.6055, so
  // 60.55 %.
  if (mode != zmPageWidth && maxPageHeight * d > H - 20) d = d * (H - 20) / (maxPageHeight * d);
  return d * 100;
}

std::string zoomText(double zoom) {
  double whole = 0;
  const double fraction = std::modf(zoom, &whole);
  // The fraction is rounded to tenths: 117.64 becomes 117.6 before FloatToStr formats it.
  return FloatToStr(whole + std::nearbyint(fraction * 10) / 10) + "%";
}

std::optional<double> parseZoomText(const std::string& text) {
  std::string t = text;
  const auto percent = t.find('%');
  // Only a trailing percent sign is removed; "%150" still fails to parse.
  if (percent != std::string::npos && percent + 1 == t.size()) t.pop_back();
  const auto sep = t.find(formatSettings().DecimalSeparator);
  // Only the first separator becomes a point; from_chars then must consume the whole text.
  if (sep != std::string::npos) t[sep] = '.';
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v) || v <= 0) return std::nullopt;
  return v;
}

std::optional<TZoomMode> zoomModeOfText(const std::string& text) {
  for (int i = 0; i < 3; ++i)
    if (text == kZoomModeTexts[i]) return static_cast<TZoomMode>(i + 1);
  return std::nullopt;
}

bool zoomCharAllowed(char c) {
  // Backspace passes so that typed text can still be corrected.
  return (c >= '0' && c <= '9') || c == '%' || c == '\b' || c == formatSettings().DecimalSeparator;
}

}  // namespace bevaro
