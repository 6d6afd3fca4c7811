#include "render/glyph_fonts.h"

#include <map>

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
  // Metrics are made once per face, height and style and never freed, so
  // their address names the glyph font.
  thread_local std::map<const FontMetrics*, QRawFont> cache;
  const FontMetrics* key = &fm;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  // Through Qt's own font database, not the file: only a font that knows its
  // file is embedded in PDF output as text rather than drawn as outlines.
  QFont font(QString::fromStdString(fm.Family()));
  font.setPixelSize(fm.EmHeight());
  font.setWeight(f.Bold() ? QFont::Bold : QFont::Normal);
  font.setItalic(f.Italic());
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::NoFontMerging);
  QRawFont raw = QRawFont::fromFont(font);
  cache.emplace(key, raw);
  return raw;
}

}  // namespace bevaro
