#include "render/cairo_painter.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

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

void setColour(CairoDrawing& out, const QColor& c) {
  out.SetSourceRgba(c.redF(), c.greenF(), c.blueF(), c.alphaF());
}

void addPath(CairoDrawing& out, const QPainterPath& path) {
  out.NewPath();
  QPointF start;
  int figureElements = 0;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element& e = path.elementAt(i);
    switch (e.type) {
      case QPainterPath::MoveToElement:
        out.MoveTo(e.x, e.y);
        start = e;
        figureElements = 0;
        break;
      case QPainterPath::LineToElement:
        // A figure back at its start is closed, so its first corner is joined too.
        if (++figureElements > 1 && QPointF(e) == start) out.ClosePath();
        else out.LineTo(e.x, e.y);
        break;
      case QPainterPath::CurveToElement:
        if (i + 2 >= path.elementCount()) return;
        out.CurveTo(e.x, e.y, path.elementAt(i + 1).x, path.elementAt(i + 1).y, path.elementAt(i + 2).x,
                    path.elementAt(i + 2).y);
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

}  // namespace

CairoPainter::CairoPainter(CairoDrawing& out, double pixelScale, CairoFaces& faces)
    : m_out(out), m_faces(faces), m_device(QTransform::fromScale(pixelScale, pixelScale)) {}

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
    m_out.ShowTextGlyphs(m_textUtf8, m_text, m_clusters);
  } else {
    m_out.ShowGlyphs(m_text);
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
    m_out.Restore();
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
    m_out.SetMatrix(m);
    m_matrix = t;
  }
  m_out.SetOperator(operatorOf(m_state.Mode));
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
      setColour(m_out, brush.color());
      return;
    }
    cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
    cairo_surface_destroy(s);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    // Textures follow the drawing's coordinates, hatches the device's pixels.
    cairo_matrix_t m = matrixOf(texture ? brush.transform() : m_state.Transform);
    if (texture && cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_identity(&m);
    cairo_pattern_set_matrix(p, &m);
    m_out.SetSource(p);
    return;
  }
  setColour(m_out, brush.color());  // gradients and dense patterns show their colour
}

void CairoPainter::fill(const QPainterPath& path, const QBrush& brush) {
  if (brush.style() == Qt::NoBrush || !prepare()) return;
  addPath(m_out, path);
  m_out.SetFillRule(path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  setSource(brush);
  m_out.Fill();
}

void CairoPainter::stroke(const QPainterPath& path, const QPen& pen) {
  if (pen.style() == Qt::NoPen || !prepare()) return;
  const QTransform& t = m_state.Transform;
  // A zero-width pen is one device pixel wide at any scale.
  const double width = pen.widthF() > 0 ? pen.widthF() : 1 / std::sqrt(std::abs(t.determinant()));
  addPath(m_out, path);
  m_out.SetLineWidth(width);
  m_out.SetLineCap(pen.capStyle() == Qt::RoundCap    ? CAIRO_LINE_CAP_ROUND
                   : pen.capStyle() == Qt::SquareCap ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_BUTT);
  m_out.SetLineJoin(pen.joinStyle() == Qt::RoundJoin   ? CAIRO_LINE_JOIN_ROUND
                    : pen.joinStyle() == Qt::BevelJoin ? CAIRO_LINE_JOIN_BEVEL
                                                       : CAIRO_LINE_JOIN_MITER);
  m_out.SetMiterLimit(2 * pen.miterLimit());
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
  m_out.SetDash(dashes, pen.dashOffset() * width);
  setColour(m_out, pen.color());
  m_out.Stroke();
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
    m_out.Save();  // restore() takes the clip away again
    m_state.CairoSaved = true;
  }
  if (!prepare()) return;
  addPath(m_out, path);
  m_out.SetFillRule(path.fillRule() == Qt::WindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  m_out.Clip();
}

void CairoPainter::setClipRect(const QRectF& rect, Qt::ClipOperation op) {
  QPainterPath path;
  path.addRect(rect);
  setClipPath(path, op);
}

void CairoPainter::drawImage(const QRectF& target, const QImage& image, const QRectF& source) {
  if (image.isNull() || source.width() == 0 || source.height() == 0 || !prepare()) return;
  m_out.Save();
  m_out.Rectangle(target.x(), target.y(), target.width(), target.height());
  m_out.Clip();
  m_out.Translate(target.x(), target.y());
  m_out.Scale(target.width() / source.width(), target.height() / source.height());
  m_out.Translate(-source.x(), -source.y());
  cairo_surface_t* s = imageSurface(image);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {  // too large for cairo: left out, as a damaged picture is
    cairo_surface_destroy(s);
    m_out.Restore();
    return;
  }
  cairo_pattern_t* picture = cairo_pattern_create_for_surface(s);
  cairo_surface_destroy(s);
  // Smoothing takes the edge pixels' own colour beyond the edges, as Qt's does,
  // rather than fading them into what lies under the picture.
  cairo_pattern_set_extend(picture, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(picture, m_smoothPictures ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  m_out.SetSource(picture);
  m_out.Paint();
  m_out.Restore();  // back to the matrix prepare() set
}

void CairoPainter::drawGlyphs(const CairoGlyphFont& font, const QList<quint32>& glyphs,
                              const QList<QPointF>& positions, TextLines lines, std::u32string_view chars) {
  if (!font.isValid() || glyphs.isEmpty() || glyphs.size() != positions.size()) return;
  // The transform's offset goes into the glyph positions, so that texts at
  // the same scale share one matrix and the PDF holds them as plain text lines.
  const QTransform t = m_state.Transform;
  const QTransform linear(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
  bool invertible = false;
  const QPointF offset = linear.inverted(&invertible).map(QPointF(t.dx(), t.dy()));
  if (!invertible || !usable(linear * m_device)) return;
  const CairoGlyphFont::Face& face = font.face();
  const QRgb colour = m_state.Pen.color().rgba();
  const bool sameRun = m_textReady && m_matrix == linear * m_device && m_face == face.Cairo &&
                       m_fontSize == font.pixelSize() && m_textColour == colour && m_textMode == m_state.Mode;
  if (!sameRun) {
    flushText();
    setMatrix(linear);
    setColour(m_out, m_state.Pen.color());
    m_textColour = colour;
    m_textMode = m_state.Mode;
    m_textReady = true;
  }
  if (m_face != face.Cairo) {
    m_out.SetFontFace(face.Cairo);
    m_face = face.Cairo;
    m_fontSize = 0;  // a new face starts at cairo's default size
  }
  if (m_fontSize != font.pixelSize()) {
    m_out.SetFontSize(font.pixelSize());
    m_fontSize = font.pixelSize();
  }
  const std::size_t first = m_text.size();
  for (qsizetype i = 0; i < glyphs.size(); ++i)
    m_text.push_back({glyphs[i], offset.x() + positions[i].x(), offset.y() + positions[i].y()});
  if (chars.size() != static_cast<std::size_t>(glyphs.size())) m_textKnown = false;
  for (std::size_t i = 0; m_textKnown && i < chars.size(); ++i) {
    const char32_t c = chars[i];
    m_chars += c;
    if (c >= face.FoundAgain.size() || face.FoundAgain[c] != glyphs[static_cast<qsizetype>(i)]) m_textNeeded = true;
  }
  if (!lines.Underline && !lines.StrikeOut) return;
  // Lines from the first glyph to the end of the last one, as Qt draws them.
  const double left = m_text[first].x, baseline = m_text[first].y;
  const double right = m_text.back().x + font.advancesForGlyphIndexes(QList<quint32>{glyphs.back()}).value(0).x();
  const double thickness = std::max(font.lineThickness(), 1.0);
  flushText();
  if (lines.Underline)
    m_out.Rectangle(left, baseline + font.underlinePosition() - thickness / 2, right - left, thickness);
  if (lines.StrikeOut)
    m_out.Rectangle(left, baseline - font.ascent() / 3 - thickness / 2, right - left, thickness);
  m_out.Fill();
}

}  // namespace bevaro
