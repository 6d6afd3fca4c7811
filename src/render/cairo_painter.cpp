#include "render/cairo_painter.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <QGlyphRun>
#include <QImage>
#include <QRawFont>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>

#include "graphics/font_metrics.h"
#include "platform/text.h"

namespace bevaro {

namespace {

cairo_matrix_t matrixOf(const QTransform& t) {
  cairo_matrix_t m;
  cairo_matrix_init(&m, t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy());
  return m;
}

bool usable(const QTransform& t) {
  const double det = t.m11() * t.m22() - t.m12() * t.m21();
  return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(t.dx()) && std::isfinite(t.dy());
}

void setColour(cairo_t* cr, const QColor& c) {
  cairo_set_source_rgba(cr, c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

void addPath(cairo_t* cr, const QPainterPath& path) {
  cairo_new_path(cr);
  QPointF start;
  int figureElements = 0;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        cairo_move_to(cr, e.x, e.y);
        start = e;
        figureElements = 0;
        break;
      case QPainterPath::LineToElement:
        // A figure back at its start is closed, so its first corner is joined too.
        if (++figureElements > 1 && QPointF(e) == start) cairo_close_path(cr);
        else cairo_line_to(cr, e.x, e.y);
        break;
      case QPainterPath::CurveToElement:
        if (i + 2 >= path.elementCount()) return;
        cairo_curve_to(cr, e.x, e.y, path.elementAt(i + 1).x, path.elementAt(i + 1).y,
                       path.elementAt(i + 2).x, path.elementAt(i + 2).y);
        i += 2;
        ++figureElements;
        break;
      default: break;
    }
  }
}

cairo_operator_t operatorOf(QPainter::CompositionMode mode) {
  return mode == QPainter::CompositionMode_Difference ? CAIRO_OPERATOR_DIFFERENCE : CAIRO_OPERATOR_OVER;
}

// Cairo's image of a picture, holding its own copy of the pixels: the PDF
// surface keeps the image until the document is finished.
cairo_surface_t* imageSurface(const QImage& image) {
  const bool alpha = image.hasAlphaChannel();
  const QImage argb = image.convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  cairo_surface_t* s = cairo_image_surface_create(alpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24,
                                                  argb.width(), argb.height());
  cairo_surface_flush(s);
  unsigned char* to = cairo_image_surface_get_data(s);
  if (!to) return s;  // an image too large for cairo: the surface is in error and draws nothing
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < argb.height(); ++y) std::memcpy(to + y * stride, argb.constScanLine(y), argb.width() * 4);
  cairo_surface_mark_dirty(s);
  return s;
}

// Qt's hatches are eight device pixels apart, whatever the transform.
QImage hatchTile(Qt::BrushStyle style, const QColor& colour) {
  QImage tile(8, 8, QImage::Format_ARGB32_Premultiplied);
  tile.fill(Qt::transparent);
  const QRgb c = colour.rgba();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool hor = y == 0, ver = x == 0, fdiag = x == y, bdiag = x == 7 - y;
      bool on = false;
      switch (style) {
        case Qt::HorPattern: on = hor; break;
        case Qt::VerPattern: on = ver; break;
        case Qt::CrossPattern: on = hor || ver; break;
        case Qt::FDiagPattern: on = bdiag; break;  // Qt's forward diagonal rises to the right
        case Qt::BDiagPattern: on = fdiag; break;
        case Qt::DiagCrossPattern: on = fdiag || bdiag; break;
        default: on = true;
      }
      if (on) tile.setPixel(x, y, qPremultiply(c));
    }
  return tile;
}

struct FontFaces {
  ~FontFaces() {
    for (auto& [key, face] : Faces) cairo_font_face_destroy(face.Face);
  }
  std::map<std::tuple<QString, int, bool>, CairoPainter::TextFace> Faces;
};

// The ASCII characters a PDF reader gets back from their glyph alone. Cairo
// names a glyph given without its text by a character the face's character
// map leads to it; when that character is the only one leading there, it is
// the character drawn, and no text need go with it. The map is read through
// cairo, as cairo reads it.
std::array<quint32, 128> glyphsFoundAgain(cairo_font_face_t* face) {
  std::array<quint32, 128> found{};
  cairo_matrix_t unit;
  cairo_matrix_init_identity(&unit);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &unit, &unit, options);
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
    std::vector<int> characters(static_cast<std::size_t>(std::max<FT_Long>(ft->num_glyphs, 0)));
    FT_UInt glyph = 0;
    for (FT_ULong c = FT_Get_First_Char(ft, &glyph); glyph != 0; c = FT_Get_Next_Char(ft, c, &glyph))
      if (glyph < characters.size()) ++characters[glyph];
    for (std::size_t c = 0; c < found.size(); ++c) {
      const FT_UInt g = FT_Get_Char_Index(ft, static_cast<FT_ULong>(c));
      if (g != 0 && g < characters.size() && characters[g] == 1) found[c] = g;
    }
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  cairo_scaled_font_destroy(scaled);
  cairo_font_options_destroy(options);
  return found;
}

// The face of the file Qt's glyph font was made from, so glyph indexes agree.
const CairoPainter::TextFace* faceOf(const QRawFont& raw) {
  thread_local FontFaces cache;
  const bool bold = raw.weight() >= int(QFont::DemiBold), italic = raw.style() != QFont::StyleNormal;
  const auto key = std::make_tuple(raw.familyName(), int(bold), italic);
  if (auto it = cache.Faces.find(key); it != cache.Faces.end()) return &it->second;
  const FontMatch match = matchFont(raw.familyName().toStdString(), bold, italic);
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(match.File.c_str()));
  FcPatternAddInteger(pattern, FC_INDEX, match.FaceIndex);
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  return &cache.Faces.emplace(key, CairoPainter::TextFace{face, glyphsFoundAgain(face)}).first->second;
}

}  // namespace

CairoPainter::CairoPainter(cairo_t* cr, double pixelScale)
    : m_cr(cr), m_device(QTransform::fromScale(pixelScale, pixelScale)) {}

CairoPainter::~CairoPainter() { flushText(); }

void CairoPainter::flushText() {
  if (m_text.empty()) return;
  if (m_textNeeded && m_textKnown && m_chars.size() == m_text.size()) {
    // One cluster per glyph, each glyph's character as UTF-8.
    m_textUtf8.clear();
    m_clusters.clear();
    for (const char32_t c : m_chars) {
      const std::size_t before = m_textUtf8.size();
      appendUtf8(m_textUtf8, c);
      m_clusters.push_back({static_cast<int>(m_textUtf8.size() - before), 1});
    }
    cairo_show_text_glyphs(m_cr, m_textUtf8.data(), static_cast<int>(m_textUtf8.size()), m_text.data(),
                           static_cast<int>(m_text.size()), m_clusters.data(), static_cast<int>(m_clusters.size()),
                           cairo_text_cluster_flags_t{});
  } else {
    cairo_show_glyphs(m_cr, m_text.data(), static_cast<int>(m_text.size()));
  }
  m_text.clear();
  m_chars.clear();
  m_textKnown = true;
  m_textNeeded = false;
}

void CairoPainter::save() {
  m_saved.push_back(m_state);
  m_state.CairoSaved = false;
}

void CairoPainter::restore() {
  if (m_saved.empty()) return;
  if (m_state.CairoSaved) {
    flushText();  // under the clip they were drawn with
    cairo_restore(m_cr);
    forgetCairoState();
  }
  m_state = m_saved.back();
  m_saved.pop_back();
}

void CairoPainter::forgetCairoState() {
  m_textReady = false;
  m_matrix.reset();
  m_face = nullptr;
  m_fontSize = 0;
}

bool CairoPainter::prepare() {
  flushText();
  m_textReady = false;  // the operation sets its own source
  return setMatrix(m_state.Transform);
}

bool CairoPainter::setMatrix(const QTransform& transform) {
  const QTransform t = transform * m_device;
  if (!usable(t)) return false;
  if (m_matrix != t) {
    const cairo_matrix_t m = matrixOf(t);
    cairo_set_matrix(m_cr, &m);
    m_matrix = t;
  }
  cairo_set_operator(m_cr, operatorOf(m_state.Mode));
  return true;
}

void CairoPainter::setSource(const QBrush& brush) {
  const Qt::BrushStyle style = brush.style();
  if (style == Qt::TexturePattern || (style >= Qt::HorPattern && style <= Qt::DiagCrossPattern)) {
    const bool texture = style == Qt::TexturePattern;
    cairo_surface_t* s = imageSurface(texture ? brush.textureImage() : hatchTile(style, brush.color()));
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      // A pattern cairo cannot hold would stop the whole document: its colour stands in.
      cairo_surface_destroy(s);
      setColour(m_cr, brush.color());
      return;
    }
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    // Textures follow the drawing's coordinates, hatches the device's pixels.
    cairo_matrix_t m = matrixOf(texture ? brush.transform() : m_state.Transform);
    if (texture && cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_identity(&m);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(m_cr, p);
    cairo_pattern_destroy(p);
    return;
  }
  setColour(m_cr, brush.color());  // gradients and dense patterns show their colour
}

void CairoPainter::fill(const QPainterPath& path, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush || !prepare()) return;
  addPath(m_cr, path);
  cairo_set_fill_rule(m_cr, path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  setSource(brush);
  cairo_fill(m_cr);
}

void CairoPainter::stroke(const QPainterPath& path, const QPen& pen) {
  if (pen.style() == Qt::NoPen || !prepare()) return;
  const QTransform& t = m_state.Transform;
  // A zero-width pen is one device pixel wide at any scale.
  const double width = pen.widthF() > 0 ? pen.widthF() : 1 / std::sqrt(std::abs(t.determinant()));
  addPath(m_cr, path);
  cairo_set_line_width(m_cr, width);
  cairo_set_line_cap(m_cr, pen.capStyle() == Qt::RoundCap    ? CAIRO_LINE_CAP_ROUND
                           : pen.capStyle() == Qt::SquareCap ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_BUTT);
  cairo_set_line_join(m_cr, pen.joinStyle() == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                            : pen.joinStyle() == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                               : CAIRO_LINE_JOIN_MITER);
  cairo_set_miter_limit(m_cr, 2 * pen.miterLimit());
  std::vector<double> dashes;
  double dashTotal = 0;
  if (pen.style() != Qt::SolidLine)
    for (qreal d : pen.dashPattern()) {
      dashes.push_back(d * width);  // Qt counts in pen widths
      dashTotal += dashes.back();
    }
  // Cairo refuses, for the rest of the document, dashes it cannot draw.
  const bool drawable = std::isfinite(dashTotal) && dashTotal > 0 &&
                        std::all_of(dashes.begin(), dashes.end(), [](double d) { return d >= 0; });
  if (!drawable) dashes.clear();
  cairo_set_dash(m_cr, dashes.data(), static_cast<int>(dashes.size()), pen.dashOffset() * width);
  setColour(m_cr, pen.color());
  cairo_stroke(m_cr);
}

void CairoPainter::drawPath(const QPainterPath& path) {
  fill(path, m_state.Brush);
  stroke(path, m_state.Pen);
}

void CairoPainter::fillPath(const QPainterPath& path, const QBrush& brush) { fill(path, brush); }

void CairoPainter::fillRect(const QRectF& rect, const QBrush& brush) {
  QPainterPath path;
  path.addRect(rect);
  fill(path, brush);
}

void CairoPainter::setClipPath(const QPainterPath& path, Qt::ClipOperation op) {
  if (op == Qt::NoClip) return;
  flushText();  // texts before the clip are not clipped
  if (!m_saved.empty() && !m_state.CairoSaved) {
    cairo_save(m_cr);  // restore() takes the clip away again
    m_state.CairoSaved = true;
  }
  if (!prepare()) return;
  addPath(m_cr, path);
  cairo_set_fill_rule(m_cr, path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(m_cr);
}

void CairoPainter::setClipRect(const QRectF& rect, Qt::ClipOperation op) {
  QPainterPath path;
  path.addRect(rect);
  setClipPath(path, op);
}

void CairoPainter::drawImage(const QRectF& target, const QImage& image, const QRectF& source) {
  if (image.isNull() || source.width() == 0 || source.height() == 0 || !prepare()) return;
  cairo_save(m_cr);
  cairo_rectangle(m_cr, target.x(), target.y(), target.width(), target.height());
  cairo_clip(m_cr);
  cairo_translate(m_cr, target.x(), target.y());
  cairo_scale(m_cr, target.width() / source.width(), target.height() / source.height());
  cairo_translate(m_cr, -source.x(), -source.y());
  cairo_surface_t* s = imageSurface(image);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {  // too large for cairo: left out, as a damaged picture is
    cairo_surface_destroy(s);
    cairo_restore(m_cr);
    return;
  }
  cairo_set_source_surface(m_cr, s, 0, 0);
  cairo_surface_destroy(s);
  // Smoothing takes the edge pixels' own colour beyond the edges, as Qt's does,
  // rather than fading them into what lies under the picture.
  cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(m_cr), m_smoothPictures ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_paint(m_cr);
  cairo_restore(m_cr);  // back to the matrix prepare() set
}

void CairoPainter::drawGlyphRun(const QPointF& position, const QGlyphRun& run, std::u32string_view chars) {
  const QRawFont raw = run.rawFont();
  const QList<quint32> indexes = run.glyphIndexes();
  const QList<QPointF> positions = run.positions();
  if (!raw.isValid() || indexes.isEmpty() || indexes.size() != positions.size()) return;
  // The run's offset goes into the glyph positions, so that runs at the same
  // scale share one matrix and the PDF holds them as plain text lines.
  const QTransform t = m_state.Transform;
  const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
  bool invertible = false;
  const QPointF offset = linear.inverted(&invertible).map(QPointF(t.dx(), t.dy())) + position;
  if (!invertible || !usable(linear * m_device)) return;
  if (m_lastRawFace == nullptr || !(raw == m_lastRaw)) {
    m_lastRaw = raw;
    m_lastRawFace = faceOf(raw);
  }
  const QRgb colour = m_state.Pen.color().rgba();
  const bool sameRun = m_textReady && m_matrix == linear * m_device && m_face == m_lastRawFace->Face &&
                       m_fontSize == raw.pixelSize() && m_textColour == colour && m_textMode == m_state.Mode;
  if (!sameRun) {
    flushText();
    setMatrix(linear);
    setColour(m_cr, m_state.Pen.color());
    m_textColour = colour;
    m_textMode = m_state.Mode;
    m_textReady = true;
  }
  if (m_face != m_lastRawFace->Face) {
    cairo_set_font_face(m_cr, m_lastRawFace->Face);
    m_face = m_lastRawFace->Face;
    m_fontSize = 0;  // a new face starts at cairo's default size
  }
  if (m_fontSize != raw.pixelSize()) {
    cairo_set_font_size(m_cr, raw.pixelSize());
    m_fontSize = raw.pixelSize();
  }
  const std::size_t first = m_text.size();
  for (qsizetype i = 0; i < indexes.size(); ++i)
    m_text.push_back({indexes[i], offset.x() + positions[i].x(), offset.y() + positions[i].y()});
  if (chars.size() != static_cast<std::size_t>(indexes.size())) m_textKnown = false;
  for (std::size_t i = 0; m_textKnown && i < chars.size(); ++i) {
    const char32_t c = chars[i];
    m_chars += c;
    if (c >= m_lastRawFace->FoundAgain.size() || m_lastRawFace->FoundAgain[c] != indexes[static_cast<qsizetype>(i)])
      m_textNeeded = true;
  }
  if (!run.underline() && !run.strikeOut()) return;
  // Lines from the first glyph to the end of the last one, as Qt draws them.
  const double left = m_text[first].x, baseline = m_text[first].y;
  const double right = m_text.back().x + raw.advancesForGlyphIndexes(QList<quint32>{indexes.back()}).value(0).x();
  const double thickness = std::max(raw.lineThickness(), 1.0);
  flushText();
  if (run.underline())
    cairo_rectangle(m_cr, left, baseline + raw.underlinePosition() - thickness / 2, right - left, thickness);
  if (run.strikeOut()) cairo_rectangle(m_cr, left, baseline - raw.ascent() / 3 - thickness / 2, right - left, thickness);
  cairo_fill(m_cr);
}

}  // namespace bevaro
