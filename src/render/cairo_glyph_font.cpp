#include "render/cairo_glyph_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "graphics/font_metrics.h"

namespace bevaro {

namespace {

// FreeType's face of a scaled font, locked while it is read.
class LockedFace {
 public:
  explicit LockedFace(cairo_scaled_font_t* font) : m_font(font), m_face(cairo_ft_scaled_font_lock_face(font)) {}
  ~LockedFace() {
    if (m_face) cairo_ft_scaled_font_unlock_face(m_font);
  }
  LockedFace(const LockedFace&) = delete;
  LockedFace& operator=(const LockedFace&) = delete;
  FT_Face get() const { return m_face; }

 private:
  cairo_scaled_font_t* m_font;
  FT_Face m_face;
};

// Unhinted outlines and advances, at any size.
std::shared_ptr<cairo_scaled_font_t> scaledFont(cairo_font_face_t* face, double size) {
  cairo_matrix_t fontMatrix, unit;
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_init_identity(&unit);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &unit, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return nullptr;
  }
  return std::shared_ptr<cairo_scaled_font_t>(scaled, cairo_scaled_font_destroy);
}

FT_CharMap symbolMap(FT_Face ft) {
  for (int i = 0; i < ft->num_charmaps; ++i)
    if (ft->charmaps[i]->encoding == FT_ENCODING_MS_SYMBOL || ft->charmaps[i]->encoding == FT_ENCODING_ADOBE_CUSTOM)
      return ft->charmaps[i];
  return nullptr;
}

// A character's glyph as Qt's glyph fonts find it: a face without a no-break
// space or a tab shows a space for them, and a symbol font is also looked up
// by its symbol map, where its characters may sit 0xF000 further.
quint32 lookUp(FT_Face ft, char32_t c) {
  FT_UInt g = FT_Get_Char_Index(ft, c);
  if (g == 0 && (c == 0xA0 || c == 0x09)) {
    c = 0x20;
    g = FT_Get_Char_Index(ft, c);
  }
  if (g != 0) return g;
  FT_CharMap symbols = symbolMap(ft);
  if (!symbols) return 0;
  FT_CharMap own = ft->charmap;
  FT_Set_Charmap(ft, symbols);
  g = FT_Get_Char_Index(ft, c);
  FT_Set_Charmap(ft, own);
  if (g == 0 && c < 0x100) g = FT_Get_Char_Index(ft, c + 0xF000);
  return g;
}

// The ASCII characters a PDF reader gets back from their glyph alone. Cairo
// names a glyph given without its text by a character the face's character
// map leads to it; when that character is the only one leading there, it is
// the character drawn, and no text need go with it.
std::array<quint32, 128> glyphsFoundAgain(FT_Face ft) {
  std::array<quint32, 128> found{};
  std::vector<int> characters(static_cast<std::size_t>(std::max<FT_Long>(ft->num_glyphs, 0)));
  FT_UInt glyph = 0;
  for (FT_ULong c = FT_Get_First_Char(ft, &glyph); glyph != 0; c = FT_Get_Next_Char(ft, c, &glyph))
    if (glyph < characters.size()) ++characters[glyph];
  for (std::size_t c = 0; c < found.size(); ++c) {
    const FT_UInt g = FT_Get_Char_Index(ft, static_cast<FT_ULong>(c));
    if (g != 0 && g < characters.size() && characters[g] == 1) found[c] = g;
  }
  return found;
}

}  // namespace

CairoFaces::~CairoFaces() {
  for (auto& [key, face] : m_loaded) cairo_font_face_destroy(face.Cairo);
}

// The maps are read through cairo, as cairo reads them.
const CairoGlyphFont::Face* CairoFaces::Of(const std::string& family, bool bold, bool italic) {
  const auto key = std::make_tuple(family, bold, italic);
  if (auto it = m_loaded.find(key); it != m_loaded.end()) return &it->second;
  const FontMatch match = matchFont(family, bold, italic);
  if (match.File.empty()) return nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(match.File.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, match.FaceIndex);
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  CairoGlyphFont::Face face{cairoFace, {}, {}};
  if (auto unit = scaledFont(cairoFace, 1)) {
    LockedFace ft(unit.get());
    if (ft.get()) {
      face.FoundAgain = glyphsFoundAgain(ft.get());
      for (char32_t c = 0; c < face.Latin.size(); ++c) face.Latin[c] = lookUp(ft.get(), c);
    }
  }
  return &m_loaded.emplace(key, face).first->second;
}

CairoGlyphFont::CairoGlyphFont(const Font& f, CairoFaces& faces) {
  const FontMetrics& fm = FontMetrics::of(f);
  m_face = faces.Of(fm.Family(), f.Bold(), f.Italic());
  if (!m_face) return;
  m_pixelSize = fm.EmHeight();
  m_scaled = scaledFont(m_face->Cairo, m_pixelSize);
  if (!m_scaled) return;
  LockedFace ft(m_scaled.get());
  if (!ft.get() || !ft.get()->size) {
    m_scaled.reset();
    return;
  }
  // As Qt's glyph fonts give them, in 26.6: the design ascent scaled, and
  // the line's centre moved up by half its thickness (cut to whole units),
  // the thickness being at least a pixel.
  const FT_Fixed yScale = ft.get()->size->metrics.y_scale;
  const FT_Pos thickness = FT_MulFix(ft.get()->underline_thickness, yScale);
  m_ascent = FT_MulFix(ft.get()->ascender, yScale) / 64.0;
  m_underlinePosition = (-FT_MulFix(ft.get()->underline_position, yScale) - thickness / 2) / 64.0;
  m_lineThickness = std::max(1.0, thickness / 64.0);
}

quint32 CairoGlyphFont::glyphOf(char32_t c) const {
  if (c < m_face->Latin.size()) return m_face->Latin[c];
  LockedFace ft(m_scaled.get());
  return ft.get() ? lookUp(ft.get(), c) : 0;
}

QList<quint32> CairoGlyphFont::glyphIndexesForString(const QString& text) const {
  return glyphIndexesForString(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size())));
}

QList<quint32> CairoGlyphFont::glyphIndexesForString(std::u16string_view text) const {
  QList<quint32> glyphs;
  if (!isValid()) return glyphs;
  glyphs.reserve(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (c >= 0xD800 && c <= 0xDFFF)
      c = 0xFFFD;  // a surrogate without its pair, as Qt reads it
    glyphs.append(glyphOf(c));
  }
  return glyphs;
}

QList<QPointF> CairoGlyphFont::advancesForGlyphIndexes(const QList<quint32>& glyphs) const {
  QList<QPointF> advances;
  if (!isValid()) return advances;
  LockedFace ft(m_scaled.get());
  advances.reserve(glyphs.size());
  for (const quint32 g : glyphs) {
    double advance = 0;
    if (ft.get() && FT_Load_Glyph(ft.get(), g, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
      advance = (ft.get()->glyph->linearHoriAdvance >> 10) / 64.0;  // in 26.6, cut as Qt cuts it
    advances.append(QPointF(advance, 0));
  }
  return advances;
}

QPainterPath CairoGlyphFont::pathForGlyph(quint32 glyph) const {
  QPainterPath path;
  if (!isValid()) return path;
  cairo_surface_t* surface = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* cr = cairo_create(surface);
  cairo_set_scaled_font(cr, m_scaled.get());
  const cairo_glyph_t one{glyph, 0, 0};
  cairo_glyph_path(cr, &one, 1);
  cairo_path_t* outline = cairo_copy_path(cr);
  for (int i = 0; outline->status == CAIRO_STATUS_SUCCESS && i < outline->num_data;
       i += outline->data[i].header.length) {
    const cairo_path_data_t* p = &outline->data[i];
    switch (p->header.type) {
      case CAIRO_PATH_MOVE_TO: path.moveTo(p[1].point.x, p[1].point.y); break;
      case CAIRO_PATH_LINE_TO: path.lineTo(p[1].point.x, p[1].point.y); break;
      case CAIRO_PATH_CURVE_TO:
        path.cubicTo(p[1].point.x, p[1].point.y, p[2].point.x, p[2].point.y, p[3].point.x, p[3].point.y);
        break;
      case CAIRO_PATH_CLOSE_PATH: path.closeSubpath(); break;
    }
  }
  cairo_path_destroy(outline);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return path;
}

}  // namespace bevaro
