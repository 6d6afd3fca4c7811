#pragma once
// Where the preview puts its pages: sizes at a zoom, rows, sheet rectangles,
// scroll ranges, the zoom of the fit modes and the zoom box's text. Plain
// functions, so that the geometry is the same for painting, navigation and
// search, and tests need no window.

#include <QRect>
#include <QSizeF>
#include <optional>
#include <string>
#include <vector>

namespace bevaro {

struct TbvEMFPage;
class TbvEMFPages;

enum TZoomMode : unsigned char { zmPercent = 0, zmPageWidth = 1, zmOnePage = 2, zmTwoPages = 3 };

/// Rounding of the preview's geometry: to the nearest integer, halves to even.
int roundEven(double v);

/// Pixels per tenth of a millimetre at 100 %: an A4 width of 2100 is 794 pixels.
constexpr double kPixelsPerTenthMm = 794.0 / 2100.0;

/// Scale factors from a page's metafile units to screen pixels at a zoom in percent.
struct PageScale {
  double X = 1, Y = 1;
};
PageScale pageScale(const TbvEMFPage& page, double zoom);
/// The page's shown size at a zoom (unrounded).
QSizeF shownSize(const TbvEMFPage& page, double zoom);
/// Shown sizes of every page at a zoom.
std::vector<QSizeF> shownSizes(const TbvEMFPages& pages, double zoom);

/// The page's size in pixels at 100 %, rounded.
QSize pageSizeAt100(const TbvEMFPage& page);

/// Pages laid out in the panel: the sheet of each page and what follows from them.
struct PageLayout {
  std::vector<QRect> Sheets;  // (x, y, x + w + 1, y + h + 1): border included, shadow not
  std::vector<int> RowTops;   // unscrolled top of each page's row (10 for the first)
  int Total = 10;             // height of all rows with their gaps, from the panel's top
  int CandidatePage = 1;      // 1-based: the page whose row top is the last at or above 10
};

/// Lays the pages out (Sheets in panel coordinates, scroll positions applied).
PageLayout layoutPages(const std::vector<QSizeF>& shown, TZoomMode mode, int panelWidth, int vpos, int hpos);

/// Left edge of a page of shown width w in a panel of width panelWidth (before scrolling).
int pageLeft(double w, int index, TZoomMode mode, int panelWidth);

/// The maximum of a scroll bar; 0 means the bar is disabled.
int verticalRange(int total, int panelHeight);
int horizontalRange(int maxPageWidth, double zoom, int panelWidth);

/// The zoom a mode gives in a panel (the current zoom for zmPercent).
double zoomForMode(TZoomMode mode, double zoom, int maxPageWidth, int maxPageHeight, QSize panel);

/// The zoom box's text for a zoom: one decimal at most, locale separator, "%".
std::string zoomText(double zoom);
/// A typed zoom: "150", "150%", "117,6%"; nullopt when it is no number, 0 or negative.
std::optional<double> parseZoomText(const std::string& text);
/// The mode a zoom box entry names ("Larghezza", "Una pagina", "Due pagine").
std::optional<TZoomMode> zoomModeOfText(const std::string& text);
/// Whether a character may be typed into the zoom box.
bool zoomCharAllowed(char c);

/// The texts of the three fit modes, in the zoom box's order.
extern const char* const kZoomModeTexts[3];

}  // namespace bevaro
