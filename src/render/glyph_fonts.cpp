#include "render/glyph_fonts.h"

#include <map>
#include <utility>

#include "graphics/font_metrics.h"
#include "platform/text.h"

namespace bevaro {

Font fontOf(const EmfLogFont& lf) {
  Font f;
  f.Name = lf.FaceName.empty() ? "Arial" : fromUtf16(lf.FaceName);
  f.Height = lf.Height;
  f.Style = 0;
  if (lf.Weight >= 600) f.Style |= fsBold;
  if (lf.Italic) f.Style |= fsItalic;
  if (lf.Underline) f.Style |= fsUnderline;
  if (lf.StrikeOut) f.Style |= fsStrikeOut;
  f.Escapement = lf.Escapement;
  f.Orientation = lf.Orientation;
  return f;
}

QRawFont glyphFont(const Font& f) {
  const FontMetrics& fm = FontMetrics::of(f);
  // Glyph fonts belong to the thread that made them.
  thread_local std::map<std::pair<std::string, int>, QRawFont> cache;
  const auto key = std::make_pair(fm.FilePath(), fm.EmHeight());
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  QRawFont raw(QString::fromStdString(fm.FilePath()), fm.EmHeight(), QFont::PreferNoHinting);
  cache.emplace(key, raw);
  return raw;
}

}  // namespace bevaro
