/*
 * Interprets two kinds of numbers taken from metafile records. The argument of RestoreDC becomes a
 * save-stack index, and stock-object handles become their kind, style and default colour.
 */
#include "graphics/emf_rules.h"

namespace bevaro::emf {

std::optional<std::size_t> restoredDepth(std::int32_t n, std::size_t depth) {
  const auto saved = static_cast<std::int64_t>(depth);
  // Negative n counts back from the top, and positive n is an absolute level starting at 1. With
  // three saved states, -1 and 3 both give index 2, while 0, -4 and 4 give nullopt.
  const std::int64_t level = n < 0 ? saved + n : std::int64_t{n} - 1;
  if (n == 0 || level < 0 || level >= saved) return std::nullopt;
  return static_cast<std::size_t>(level);
}

std::optional<StockObject> stockObject(std::uint32_t handle) {
  if (!(handle & kStockFlag)) return std::nullopt;
  switch (handle & ~kStockFlag) {
    case WhiteBrush: return StockObject{StockKind::Brush, BsSolid, 0xFFFFFF};
    case LtGrayBrush: return StockObject{StockKind::Brush, BsSolid, 0xC0C0C0};
    case GrayBrush: return StockObject{StockKind::Brush, BsSolid, 0x808080};
    case DkGrayBrush: return StockObject{StockKind::Brush, BsSolid, 0x404040};
    case BlackBrush: return StockObject{StockKind::Brush, BsSolid, 0x000000};
    case NullBrush: return StockObject{StockKind::Brush, BsNull, 0xFFFFFF};
    // The DC brush and pen keep their default colours: no record changes them.
    case DcBrush: return StockObject{StockKind::Brush, BsSolid, 0xFFFFFF};
    case WhitePen: return StockObject{StockKind::Pen, PsSolid, 0xFFFFFF};
    case BlackPen: return StockObject{StockKind::Pen, PsSolid, 0x000000};
    case NullPen: return StockObject{StockKind::Pen, PsNull, 0x000000};
    case DcPen: return StockObject{StockKind::Pen, PsSolid, 0x000000};
    case OemFixedFont: case AnsiFixedFont: case AnsiVarFont: case SystemFont: case DeviceDefaultFont:
    case SystemFixedFont: case DefaultGuiFont:
      // Fonts and the palette carry only their kind; the tracker treats a stock font as having no
      // logical font.
      return StockObject{StockKind::Font};
    case DefaultPalette: return StockObject{StockKind::Palette};
    default: return std::nullopt;
  }
}

}  // namespace bevaro::emf
