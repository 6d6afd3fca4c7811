#pragma once
// The fonts texts are drawn with on cairo (PDF): the face fontconfig picks
// for a font, the one the measuring used, read through FreeType as cairo
// reads it. A PDF job thus starts no font database of Qt's. It answers what
// the metafile player asks of a glyph font, as Qt's glyph font of the same
// face answers it, so that both draw the same glyphs at the same places.

#include <cairo.h>

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "graphics/font.h"

namespace bevaro {

class CairoFaces;

class CairoGlyphFont {
 public:
  /// A face cairo draws glyphs in, loaded once per family and style.
  struct Face {
    cairo_font_face_t* Cairo = nullptr;
    /// For each ASCII character the glyph a PDF reader turns back into that
    /// character without being told: its glyph when no other character has it (0: none).
    std::array<quint32, 128> FoundAgain{};
    /// The glyph of each character below 256 (0: none).
    std::array<quint32, 256> Latin{};
  };

  /// Invalid: no face could be loaded.
  CairoGlyphFont() = default;
  /// The face of f, from faces, at f's em height in logical units.
  CairoGlyphFont(const Font& f, CairoFaces& faces);

  bool isValid() const { return m_face != nullptr && m_scaled != nullptr; }
  const Face& face() const { return *m_face; }
  double pixelSize() const { return m_pixelSize; }
  /// One glyph per character (a surrogate pair is one); 0 where the face has none.
  QList<quint32> glyphIndexesForString(const QString& text) const;
  QList<quint32> glyphIndexesForString(std::u16string_view text) const;
  /// Unhinted advances at the pixel size.
  QList<QPointF> advancesForGlyphIndexes(const QList<quint32>& glyphs) const;
  /// The glyph's outline with its origin at (0, 0), y down.
  QPainterPath pathForGlyph(quint32 glyph) const;
  /// Below the baseline, y down.
  double underlinePosition() const { return m_underlinePosition; }
  double lineThickness() const { return m_lineThickness; }
  double ascent() const { return m_ascent; }

 private:
  quint32 glyphOf(char32_t c) const;

  const Face* m_face = nullptr;
  double m_pixelSize = 0;
  std::shared_ptr<cairo_scaled_font_t> m_scaled;  // the face at the pixel size
  double m_underlinePosition = 0, m_lineThickness = 0, m_ascent = 0;
};

/// The faces one document draws its texts with, each loaded once: reading a
/// face's character map is worth doing once per document, not once per page.
class CairoFaces {
 public:
  CairoFaces() = default;
  ~CairoFaces();
  CairoFaces(const CairoFaces&) = delete;
  CairoFaces& operator=(const CairoFaces&) = delete;

  /// The face of the file fontconfig picks for the family and style, the one
  /// the measuring used; nullptr when none can be loaded.
  const CairoGlyphFont::Face* Of(const std::string& family, bool bold, bool italic);

 private:
  std::map<std::tuple<std::string, bool, bool>, CairoGlyphFont::Face> m_loaded;
};

}  // namespace bevaro
