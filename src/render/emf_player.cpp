#include "render/emf_player.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>
#include <type_traits>

#include "graphics/font_metrics.h"
#include "graphics/emf_rules.h"
#include "graphics/image_error.h"
#include "graphics/metafile.h"
#include "render/cairo_painter.h"
#include "render/dc_state.h"
#include "render/glyph_fonts.h"
#include "render/qt_image.h"

namespace bevaro {

namespace {

// Text taller than this on the device is drawn as outlines (see DrawText).
constexpr double kMaxCachedGlyphPixels = 2048;

QColor colorOf(std::uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

QRectF rectOf(const Rect& r) { return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)); }

/// GDI's dash and gap lengths for a pen, in pen widths (Qt's unit): thin pens
/// measure them in pixels, geometric pens in multiples of their width. Empty
/// for a solid line, and for a user style that would draw nothing sensible.
QList<qreal> dashPattern(const PenObject& pen, bool geometric) {
  QList<qreal> pattern;
  switch (pen.Style & emf::PsStyleMask) {
    case emf::PsDash: pattern = geometric ? QList<qreal>{3, 1} : QList<qreal>{18, 6}; break;
    case emf::PsDot: pattern = geometric ? QList<qreal>{1, 1} : QList<qreal>{3, 3}; break;
    case emf::PsDashDot: pattern = geometric ? QList<qreal>{3, 1, 1, 1} : QList<qreal>{9, 6, 3, 6}; break;
    case emf::PsDashDotDot:
      pattern = geometric ? QList<qreal>{3, 1, 1, 1, 1, 1} : QList<qreal>{9, 3, 3, 3, 3, 3};
      break;
    case emf::PsAlternate: pattern = {1, 1}; break;
    case emf::PsUserStyle: {
      const double unit = geometric && pen.Width > 0 ? pen.Width : 1;
      double total = 0;
      for (double e : pen.StyleEntries) {
        pattern.append(e / unit);
        total += e / unit;
      }
      if (pattern.size() % 2) pattern.append(pattern);  // an odd list repeats with dash and gap swapped
      // Dashes much thinner than the pen would only make the line vanish or
      // the painter count forever.
      if (!(total >= 1)) pattern.clear();
      break;
    }
    default: break;
  }
  return pattern;
}

bool blendsColours(QPainter& p) {
  return p.paintEngine() && p.paintEngine()->hasFeature(QPaintEngine::BlendModes);
}
bool blendsColours(const CairoPainter& p) { return p.blendsColours(); }

// One record walk for every target: Qt's painters, and cairo's for PDF.
template <class Painter>
class Player {
 public:
  Player(Painter& p, std::string_view bytes, const QRectF& target, const RecordHook& hook);
  void Run();

 private:
  // State records.
  void Apply(const EmfRecord& r);
  void CreateObject(const EmfRecord& r);
  void SelectObject(std::uint32_t index);
  void Restore(std::int32_t n);
  void SetClip(std::optional<QPainterPath> clip);
  void ClipToRect(const Rect& r, bool exclude);
  void SelectRegion(const EmfRecord& r);

  // Drawing records.
  void Draw(const EmfRecord& r, bool highlighted);
  void DrawText(const EmfRecord& r, bool highlighted);
  void DrawDib(const EmfRecord& r);
  void DrawPoly(const EmfRecord& r);
  void DrawLine(const QPointF& to);
  void DrawArc(const EmfRecord& r);
  void DrawRegion(const EmfRecord& r);
  /// Fills and outlines a figure, or adds it to the path being recorded.
  /// onPixelCentres: a thin outline lights the pixels right of and below its
  /// points, as GDI does; LineTo places its own.
  void Shape(const QPainterPath& logical, bool fill, bool stroke, bool onPixelCentres = true);
  void FinishPath(bool fill, bool stroke);
  bool RecordingPath() const { return m_path && m_recording; }
  void PathLineTo(const QPointF& logical);

  void SetMapMode(std::uint32_t mode);
  QTransform PageTransform() const;
  QTransform LogicalToDevice() const { return m_dc.World * PageTransform() * m_base; }
  Qt::FillRule FillRule() const { return m_dc.PolyFillMode == emf::Winding ? Qt::WindingFill : Qt::OddEvenFill; }
  double DevicePixel() const;  // one reference-device pixel in logical units
  QPen MakePen() const;
  QBrush MakeBrush() const;
  /// Applies the mix mode to the tools; false when nothing is to be drawn.
  bool Mix(QPen& pen, QBrush& brush);

  /// Glyph fonts: Qt's for Qt's painters, cairo's own for cairo, which then
  /// needs no font database of Qt's.
  static constexpr bool kOnCairo = std::is_same_v<Painter, CairoPainter>;
  using GlyphFont = std::conditional_t<kOnCairo, CairoGlyphFont, QRawFont>;
  /// The font texts are drawn with, made once for each font selected.
  struct TextFont {
    std::optional<EmfLogFont> Log;  // none: the stock font
    bevaro::Font Font;
    const FontMetrics* Metrics = nullptr;
    GlyphFont Raw;
    std::array<std::int64_t, 256> Glyphs;  // glyph of each code unit below 256; -1 not yet looked up
  };
  TextFont& CurrentTextFont();
  /// The glyph of each character of text; empty when the font has no glyph font.
  QList<quint32> GlyphsOf(TextFont& tf, const std::u16string& text);

  // The steps of drawing a text record.
  /// Where a text's characters go along its baseline.
  struct TextRun {
    QList<quint32> Glyphs;         // one per character (a surrogate pair is one)
    std::u32string Chars;
    std::vector<double> Advances;  // one per character, logical units
    double Total = 0;
  };
  /// A text in its own frame: origin at the reference point, x along the
  /// baseline and y down the glyphs, in logical units.
  struct TextFrame {
    QTransform Local;
    double X0 = 0, Baseline = 0;
  };
  TextRun TextAdvances(const EmfText& text, TextFont& tf);
  TextFrame TextFrameOf(const EmfText& text, const TextFont& tf, double total);
  void DrawGlyphs(const TextFont& tf, const TextRun& run, const TextFrame& frame, const QColor& colour);

  Painter& m_p;
  std::string_view m_bytes;
  const RecordHook& m_hook;
  EmfHeader m_header;
  QTransform m_base;  // reference-device pixels to the painter's device
  DcState m_dc;
  std::vector<DcState> m_saved;
  std::vector<GdiObject> m_objects;
  std::optional<QPainterPath> m_path;  // device pixels, from BEGINPATH until it is used
  bool m_recording = false;            // BEGINPATH seen, ENDPATH not yet
  bool m_figureOpen = false;           // the path's last figure goes on from the current position
  bool m_silent = false;               // a skipped record that still moves the current position
  // Pages switch between a few fonts record after record: each is made once.
  // A deque keeps the one in use in place while others are added.
  static constexpr std::size_t kTextFonts = 16;
  std::deque<TextFont> m_textFonts;
  TextFont* m_textFont = nullptr;  // the one used last
};

template <class Painter>
Player<Painter>::Player(Painter& p, std::string_view bytes, const QRectF& target, const RecordHook& hook)
    : m_p(p), m_bytes(bytes), m_hook(hook), m_header(readEmfHeader(bytes)) {
  double left, top, right, bottom;
  m_header.FrameInDevicePixels(left, top, right, bottom);
  const double sx = right > left ? target.width() / (right - left) : 1.0;
  const double sy = bottom > top ? target.height() / (bottom - top) : 1.0;
  m_base = QTransform(sx, 0, 0, sy, target.left() - left * sx, target.top() - top * sy) * p.transform();
  m_objects.resize(std::min<std::uint32_t>(std::max<std::uint32_t>(m_header.Handles, 1), emf::kMaxObjects));
}

template <class Painter>
void Player<Painter>::Run() {
  const std::vector<EmfRecord> records = readEmfRecords(m_bytes);
  m_p.save();
  m_p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
  m_p.save();  // the level SetClip returns to, so the caller's clip stays
  int index = 0;
  for (const EmfRecord& r : records) {
    const bool drawing = emfDrawingBounds(r).has_value() || r.Type == emf::LineTo ||
                         r.Type == emf::FillPath || r.Type == emf::StrokePath ||
                         r.Type == emf::StrokeAndFillPath;
    if (!drawing) {
      Apply(r);
    } else if (RecordingPath()) {
      Draw(r, false);  // only builds the path: the record that uses it is the one drawn
    } else {
      RecordAction action = RecordAction::Play;
      if (m_hook) action = m_hook(PlaybackRecord{r, index, static_cast<int>(std::max(1.0, m_dc.Pen.Width)), LogicalToDevice()});
      if (action != RecordAction::Skip) {
        Draw(r, action == RecordAction::PlayHighlighted);
      } else {
        // A skipped record still moves the current position for the next one.
        m_silent = true;
        Draw(r, false);
        m_silent = false;
      }
    }
    ++index;
  }
  m_p.restore();
  m_p.restore();
}

template <class Painter>
void Player<Painter>::SetMapMode(std::uint32_t mode) {
  // The fixed modes set both extents: logical units per millimetre of the
  // reference device against its pixels, y pointing up. ISOTROPIC starts from
  // the LOMETRIC extents; ANISOTROPIC keeps the extents of the mode before it.
  double unitsPerMm = 0;
  switch (mode) {
    case emf::MmText: m_dc.WindowExt = m_dc.ViewportExt = QSizeF(1, 1); break;
    case emf::MmLoMetric: case emf::MmIsotropic: unitsPerMm = 10; break;
    case emf::MmHiMetric: unitsPerMm = 100; break;
    case emf::MmLoEnglish: unitsPerMm = 100 / 25.4; break;
    case emf::MmHiEnglish: unitsPerMm = 1000 / 25.4; break;
    case emf::MmTwips: unitsPerMm = 1440 / 25.4; break;
    case emf::MmAnisotropic: break;
    default: return;  // not a mode: GDI refuses it
  }
  if (unitsPerMm > 0) {
    const bool usable = m_header.Device.Cx > 0 && m_header.Device.Cy > 0 && m_header.Millimeters.Cx > 0 &&
                        m_header.Millimeters.Cy > 0;
    const double mmX = usable ? m_header.Millimeters.Cx : 25.4, mmY = usable ? m_header.Millimeters.Cy : 25.4;
    const double pxX = usable ? m_header.Device.Cx : 96, pxY = usable ? m_header.Device.Cy : 96;
    m_dc.WindowExt = QSizeF(mmX * unitsPerMm, mmY * unitsPerMm);
    m_dc.ViewportExt = QSizeF(pxX, -pxY);
  }
  m_dc.MapMode = mode;
}

template <class Painter>
QTransform Player<Painter>::PageTransform() const {
  const QSizeF w = m_dc.WindowExt, v = m_dc.ViewportExt;
  double sx = v.width() / w.width(), sy = v.height() / w.height();  // extents are never 0
  if (m_dc.MapMode == emf::MmIsotropic) {
    // Equal units on both axes: the smaller scale wins, each axis keeps its direction.
    const double s = std::min(std::abs(sx), std::abs(sy));
    sx = std::copysign(s, sx), sy = std::copysign(s, sy);
  }
  return QTransform(sx, 0, 0, sy, m_dc.ViewportOrg.x() - m_dc.WindowOrg.x() * sx,
                    m_dc.ViewportOrg.y() - m_dc.WindowOrg.y() * sy);
}

template <class Painter>
double Player<Painter>::DevicePixel() const {
  const QTransform t = m_dc.World * PageTransform();
  const double scale = std::hypot(t.m11(), t.m12());
  return scale > 1e-9 ? 1.0 / scale : 1.0;
}

template <class Painter>
QPen Player<Painter>::MakePen() const {
  const PenObject& pen = m_dc.Pen;
  const std::uint32_t style = pen.Style & emf::PsStyleMask;
  if (style == emf::PsNull) return Qt::NoPen;
  QPen q(pen.Color);
  q.setWidthF(pen.Width);  // 0 is Qt's cosmetic one-pixel pen too
  const bool geometric = (pen.Style & emf::PsGeometric) != 0;
  const bool wide = pen.Width > 1;
  // GDI ends and joins wide pens round unless an extended pen says otherwise.
  if (geometric || wide) {
    switch (pen.Style & emf::PsEndCapMask) {
      case emf::PsEndCapSquare: q.setCapStyle(Qt::SquareCap); break;
      case emf::PsEndCapFlat: q.setCapStyle(Qt::FlatCap); break;
      default: q.setCapStyle(Qt::RoundCap);
    }
    switch (pen.Style & emf::PsJoinMask) {
      case emf::PsJoinBevel: q.setJoinStyle(Qt::BevelJoin); break;
      case emf::PsJoinMiter: q.setJoinStyle(Qt::MiterJoin); break;
      default: q.setJoinStyle(Qt::RoundJoin);
    }
  } else {
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
  }
  // A plain pen wider than one unit is always solid.
  if (wide && !geometric) return q;
  const QList<qreal> pattern = dashPattern(pen, geometric);
  if (!pattern.isEmpty()) q.setDashPattern(pattern);
  return q;
}

template <class Painter>
QBrush Player<Painter>::MakeBrush() const {
  const BrushObject& b = m_dc.Brush;
  switch (b.Style) {
    case emf::BsNull: return Qt::NoBrush;
    case emf::BsHatched: {
      static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                    Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
      return QBrush(b.Color, b.Hatch < 6 ? kHatches[b.Hatch] : Qt::SolidPattern);
    }
    case emf::BsPattern:
    case emf::BsDibPattern:
    case emf::BsDibPatternPt:
      if (!b.Pattern.isNull()) return QBrush(b.Pattern);
      return QBrush(b.Color);
    default: return QBrush(b.Color);
  }
}

template <class Painter>
void Player<Painter>::SetClip(std::optional<QPainterPath> clip) {
  m_dc.Clip = std::move(clip);
  m_p.restore();
  m_p.save();
  if (m_dc.Clip) {
    m_p.resetTransform();
    m_p.setClipPath(*m_dc.Clip, Qt::IntersectClip);
  }
}

template <class Painter>
void Player<Painter>::ClipToRect(const Rect& r, bool exclude) {
  QPainterPath shape;
  shape.addPolygon(LogicalToDevice().map(QPolygonF(rectOf(r))));
  shape.closeSubpath();
  if (exclude) {
    QPainterPath everywhere;  // no clip yet: all the device
    everywhere.addRect(QRectF(-1e7, -1e7, 2e7, 2e7));
    SetClip((m_dc.Clip ? *m_dc.Clip : everywhere).subtracted(shape));
  } else {
    SetClip(m_dc.Clip ? m_dc.Clip->intersected(shape) : shape);
  }
}

template <class Painter>
void Player<Painter>::SelectRegion(const EmfRecord& r) {
  const std::uint32_t size = r.U32(8), mode = r.U32(12);
  if (mode == emf::RgnCopy && size == 0) return SetClip(std::nullopt);
  const std::uint32_t count = r.U32(16 + 8);
  if (size < 32 || !fits(r.Data, 16, size) || !fits(r.Data, 48, std::uint64_t{count} * 16)) return;
  // Region rectangles are device pixels of the reference device.
  QPainterPath region;
  for (std::uint32_t i = 0; i < count; ++i) {
    const Rect rc = r.RectAt(48 + 16ull * i);
    region.addPolygon(m_base.map(QPolygonF(rectOf(rc))));
    region.closeSubpath();
  }
  region = region.simplified();
  QPainterPath current = m_dc.Clip ? *m_dc.Clip : QPainterPath();
  switch (mode) {
    case emf::RgnAnd: SetClip(m_dc.Clip ? current.intersected(region) : region); break;
    case emf::RgnOr: SetClip(m_dc.Clip ? current.united(region) : std::optional<QPainterPath>()); break;
    case emf::RgnDiff: if (m_dc.Clip) SetClip(current.subtracted(region)); break;
    case emf::RgnXor: if (m_dc.Clip) SetClip(current.united(region).subtracted(current.intersected(region))); break;
    default: SetClip(region);
  }
}

template <class Painter>
void Player<Painter>::CreateObject(const EmfRecord& r) {
  const std::uint32_t index = r.U32(8);
  if (!emf::isObjectIndex(index)) return;
  if (index >= m_objects.size()) m_objects.resize(index + 1);
  GdiObject& slot = m_objects[index];
  switch (r.Type) {
    case emf::CreatePen:
      slot = PenObject{r.U32(12), static_cast<double>(std::max(0, r.I32(16))), colorOf(r.U32(24)), {}};
      break;
    case emf::ExtCreatePen: {
      PenObject pen{r.U32(28), static_cast<double>(r.U32(32)), colorOf(r.U32(40)), {}};
      if (!(pen.Style & emf::PsGeometric)) pen.Width = 0;  // cosmetic pens are one pixel
      if (r.U32(36) == emf::BsNull) pen.Style = emf::PsNull;
      const std::uint32_t entries = r.U32(48);
      if ((pen.Style & emf::PsStyleMask) == emf::PsUserStyle) {
        if (entries <= emf::kMaxStyleEntries && fits(r.Data, 52, 4ull * entries))
          for (std::uint32_t i = 0; i < entries; ++i) pen.StyleEntries.push_back(r.U32(52 + 4ull * i));
        else
          pen.Style &= ~emf::PsStyleMask;  // a style that cannot be read draws solid
      }
      slot = pen;
      break;
    }
    case emf::CreateBrushIndirect:
      slot = BrushObject{r.U32(12), colorOf(r.U32(16)), r.U32(20), {}};
      break;
    case emf::CreateDIBPatternBrushPt:
    case emf::CreateMonoBrush: {
      BrushObject brush{emf::BsDibPatternPt, Qt::black, 0, {}};
      const std::uint32_t bmiAt = r.U32(16), bmiSize = r.U32(20), bitsAt = r.U32(24), bitsSize = r.U32(28);
      if (fits(r.Data, bmiAt, bmiSize) && fits(r.Data, bitsAt, bitsSize)) {
        try {
          brush.Pattern = toQImage(fromDib(r.Data.substr(bmiAt, bmiSize), r.Data.substr(bitsAt, bitsSize)));
        } catch (const ImageError&) {
          brush.Style = emf::BsSolid;  // a pattern that cannot be read paints black, as others do
        }
      }
      slot = brush;
      break;
    }
    case emf::ExtCreateFontIndirectW:
      slot = emfLogFont(r);
      break;
    default:
      break;
  }
}

template <class Painter>
void Player<Painter>::SelectObject(std::uint32_t index) {
  if (const auto stock = emf::stockObject(index)) {
    switch (stock->Kind) {
      case emf::StockKind::Pen: m_dc.Pen = {stock->Style, 0, colorOf(stock->Color), {}}; break;
      case emf::StockKind::Brush: m_dc.Brush = {stock->Style, colorOf(stock->Color), 0, {}}; break;
      case emf::StockKind::Font: m_dc.Font.reset(); break;
      case emf::StockKind::Palette: break;
    }
    return;
  }
  if (index >= m_objects.size()) return;
  const GdiObject& o = m_objects[index];
  if (auto* pen = std::get_if<PenObject>(&o)) m_dc.Pen = *pen;
  else if (auto* brush = std::get_if<BrushObject>(&o)) m_dc.Brush = *brush;
  else if (auto* font = std::get_if<EmfLogFont>(&o)) m_dc.Font = *font;
}

template <class Painter>
void Player<Painter>::Restore(std::int32_t n) {
  const auto depth = emf::restoredDepth(n, m_saved.size());
  if (!depth) return;
  const std::optional<QPainterPath> clip = m_saved[*depth].Clip;
  m_dc = m_saved[*depth];
  m_saved.resize(*depth);
  SetClip(clip);
}

template <class Painter>
void Player<Painter>::Apply(const EmfRecord& r) {
  using namespace emf;
  switch (r.Type) {
    case SetTextColor: m_dc.TextColor = colorOf(r.U32(8)); break;
    case SetBkColor: m_dc.BkColor = colorOf(r.U32(8)); break;
    case SetBkMode: m_dc.BkMode = r.U32(8); break;
    case SetTextAlign: m_dc.TextAlign = r.U32(8); break;
    case SetStretchBltMode: m_dc.StretchMode = r.U32(8); break;
    case SetPolyFillMode: m_dc.PolyFillMode = r.U32(8); break;
    case SetArcDirection: m_dc.Clockwise = r.U32(8) == emf::Clockwise; break;
    case SetRop2:
      if (r.U32(8) >= R2Black && r.U32(8) <= R2White) m_dc.Rop2 = r.U32(8);
      break;
    case emf::SetMapMode: SetMapMode(r.U32(8)); break;
    case SetWindowOrgEx: m_dc.WindowOrg = QPointF(r.I32(8), r.I32(12)); break;
    case SetViewportOrgEx: m_dc.ViewportOrg = QPointF(r.I32(8), r.I32(12)); break;
    case SetWindowExtEx:
    case SetViewportExtEx:
    case ScaleWindowExtEx:
    case ScaleViewportExtEx: {
      // Only the free modes let extents change, and an extent of 0 is refused.
      if (m_dc.MapMode != MmIsotropic && m_dc.MapMode != MmAnisotropic) break;
      const bool window = r.Type == SetWindowExtEx || r.Type == ScaleWindowExtEx;
      QSizeF ext = window ? m_dc.WindowExt : m_dc.ViewportExt;
      if (r.Type == SetWindowExtEx || r.Type == SetViewportExtEx) {
        ext = QSizeF(r.I32(8), r.I32(12));
      } else {
        const double xd = r.I32(12), yd = r.I32(20);
        if (xd == 0 || yd == 0) break;
        ext = QSizeF(std::trunc(ext.width() * r.I32(8) / xd), std::trunc(ext.height() * r.I32(16) / yd));
      }
      if (ext.width() == 0 || ext.height() == 0) break;
      (window ? m_dc.WindowExt : m_dc.ViewportExt) = ext;
      break;
    }
    case SetWorldTransform:
    case ModifyWorldTransform: {
      const QTransform x(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
      const std::uint32_t mode = r.Type == SetWorldTransform ? MwtSet : r.U32(32);
      if (!std::isfinite(x.m11()) || !std::isfinite(x.m12()) || !std::isfinite(x.m21()) ||
          !std::isfinite(x.m22()) || !std::isfinite(x.dx()) || !std::isfinite(x.dy()))
        break;
      if (mode == MwtIdentity) m_dc.World = QTransform();
      else if (mode == MwtLeftMultiply) m_dc.World = x * m_dc.World;
      else if (mode == MwtRightMultiply) m_dc.World = m_dc.World * x;
      else if (mode == MwtSet) m_dc.World = x;
      break;
    }
    case MoveToEx:
      m_dc.Position = QPointF(r.I32(8), r.I32(12));
      m_figureOpen = false;  // in a path, the next line starts a figure here
      break;
    case SaveDC:
      if (m_saved.size() < kMaxSaveDepth) m_saved.push_back(m_dc);
      break;
    case RestoreDC: Restore(r.I32(8)); break;
    case CreatePen: case ExtCreatePen: case CreateBrushIndirect: case CreateDIBPatternBrushPt:
    case CreateMonoBrush: case ExtCreateFontIndirectW:
      CreateObject(r);
      break;
    case emf::SelectObject: SelectObject(r.U32(8)); break;
    case DeleteObject:
      if (r.U32(8) < m_objects.size()) m_objects[r.U32(8)] = std::monostate{};
      break;
    case IntersectClipRect: ClipToRect(r.RectAt(8), false); break;
    case ExcludeClipRect: ClipToRect(r.RectAt(8), true); break;
    case ExtSelectClipRgn: SelectRegion(r); break;
    case BeginPath:
      m_path = QPainterPath();
      m_recording = true;
      m_figureOpen = false;
      break;
    case EndPath: m_recording = false; break;
    case CloseFigure:
      if (RecordingPath() && m_figureOpen) m_path->closeSubpath();
      m_figureOpen = false;
      break;
    case AbortPath: m_path.reset(); m_recording = false; break;
    case FlattenPath: break;  // curves are drawn as curves either way
    case WidenPath:
      if (m_path && !m_recording) {
        // The outline the pen would draw becomes the path, in device pixels.
        QPainterPathStroker stroker(MakePen());
        const QTransform t = LogicalToDevice();
        stroker.setWidth(std::max(1.0, m_dc.Pen.Width * std::hypot(t.m11(), t.m12())));
        m_path = stroker.createStroke(*m_path);
      }
      break;
    case SelectClipPath:
      if (m_path && !m_recording) {
        QPainterPath clip = *m_path;
        clip.setFillRule(FillRule());
        SetClip(m_dc.Clip && r.U32(8) == RgnAnd ? m_dc.Clip->intersected(clip) : clip);
        m_path.reset();
      }
      break;
    default: break;  // comments, palettes and unknown records change nothing we draw
  }
}

template <class Painter>
bool Player<Painter>::Mix(QPen& pen, QBrush& brush) {
  const auto recolour = [&](const QColor& c) {
    if (pen.style() != Qt::NoPen) pen.setColor(c);
    if (brush.style() == Qt::NoBrush) return;
    if (brush.style() == Qt::TexturePattern) brush = QBrush(c);
    else brush.setColor(c);
  };
  switch (m_dc.Rop2) {
    case emf::R2Nop: return false;
    case emf::R2Black: recolour(Qt::black); return true;
    case emf::R2White: recolour(Qt::white); return true;
    case emf::R2NotCopyPen:
      if (pen.style() != Qt::NoPen) pen.setColor(QColor(~pen.color().rgb() | 0xFF000000));
      if (brush.style() != Qt::NoBrush && brush.style() != Qt::TexturePattern)
        brush.setColor(QColor(~brush.color().rgb() | 0xFF000000));
      return true;
    case emf::R2Not:
      // White drawn as a difference turns every pixel it covers into its inverse.
      if (!blendsColours(m_p)) return false;
      recolour(Qt::white);
      m_p.setCompositionMode(QPainter::CompositionMode_Difference);
      return true;
    default:
      return true;  // the other mixes have no counterpart on every target; copying shows the drawing
  }
}

template <class Painter>
void Player<Painter>::Shape(const QPainterPath& logical, bool fill, bool stroke, bool onPixelCentres) {
  const QTransform t = LogicalToDevice();
  if (RecordingPath()) {  // inside a path bracket shapes only add to the path
    m_path->addPath(t.map(logical));
    m_figureOpen = false;
    return;
  }
  if (m_silent) return;
  QPen pen = stroke ? MakePen() : QPen(Qt::NoPen);
  QBrush brush = fill ? MakeBrush() : QBrush(Qt::NoBrush);
  if (!Mix(pen, brush)) return;
  m_p.setTransform(t);
  if (brush.style() != Qt::NoBrush) {
    m_p.setPen(Qt::NoPen);
    m_p.setBrush(brush);
    m_p.drawPath(logical);
  }
  if (pen.style() != Qt::NoPen) {
    // A pen of one unit or less lights the pixels right of and below its
    // points, so it is drawn on their centres: half its width further on.
    if (onPixelCentres && m_dc.Pen.Width <= 1) {
      const double half = m_dc.Pen.Width <= 0 ? 0.5 : 0.5 * std::hypot(t.m11(), t.m12()) * m_dc.Pen.Width;
      m_p.setTransform(t * QTransform::fromTranslate(half, half));
    }
    m_p.setPen(pen);
    m_p.setBrush(Qt::NoBrush);
    m_p.drawPath(logical);
  }
  m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

template <class Painter>
void Player<Painter>::FinishPath(bool fill, bool stroke) {
  if (!m_path || m_recording) return;
  QPainterPath path = *m_path;
  m_path.reset();
  if (m_silent) return;
  if (fill && stroke) {
    // Filling and outlining closes every open figure first.
    QPainterPath closed;
    for (const QPolygonF& figure : path.toSubpathPolygons()) {
      closed.addPolygon(figure);
      closed.closeSubpath();
    }
    path = closed;
  }
  path.setFillRule(FillRule());
  const QTransform t = LogicalToDevice();
  bool invertible = false;
  const QTransform back = t.inverted(&invertible);
  if (!invertible) return;
  // Drawn in logical units, so the pen has its width in the current mapping.
  Shape(back.map(path), fill, stroke, false);
}

template <class Painter>
void Player<Painter>::PathLineTo(const QPointF& logical) {
  const QTransform t = LogicalToDevice();
  if (!m_figureOpen) m_path->moveTo(t.map(m_dc.Position));
  m_path->lineTo(t.map(logical));
  m_figureOpen = true;
}

template <class Painter>
void Player<Painter>::DrawPoly(const EmfRecord& r) {
  const std::optional<EmfPolyShape> shape = emfPolyShape(r.Type);
  const auto figures = emfPolyFigures(r);
  if (!shape || !figures) return;
  const auto at = [](const Point& p) { return QPointF(p.X, p.Y); };
  if (shape->FromPosition) {
    const std::vector<Point>& pts = figures->front();
    if (pts.empty()) return;
    QPainterPath path(m_dc.Position);
    // Curves take three points each; points left over draw nothing.
    const std::size_t usable = shape->Bezier ? pts.size() / 3 * 3 : pts.size();
    if (RecordingPath()) {
      const QTransform t = LogicalToDevice();
      if (!m_figureOpen) m_path->moveTo(t.map(m_dc.Position));
      for (std::size_t i = 0; i < usable; i += shape->Bezier ? 3 : 1) {
        if (shape->Bezier) m_path->cubicTo(t.map(at(pts[i])), t.map(at(pts[i + 1])), t.map(at(pts[i + 2])));
        else m_path->lineTo(t.map(at(pts[i])));
      }
      m_figureOpen = true;
    } else {
      for (std::size_t i = 0; i < usable; i += shape->Bezier ? 3 : 1) {
        if (shape->Bezier) path.cubicTo(at(pts[i]), at(pts[i + 1]), at(pts[i + 2]));
        else path.lineTo(at(pts[i]));
      }
      Shape(path, false, true);
    }
    if (usable > 0) m_dc.Position = at(pts[usable - 1]);
    return;
  }
  QPainterPath path;
  path.setFillRule(FillRule());
  for (const std::vector<Point>& pts : *figures) {
    if (pts.empty()) continue;
    path.moveTo(at(pts[0]));
    if (shape->Bezier) {
      for (std::size_t i = 1; i + 2 < pts.size(); i += 3) path.cubicTo(at(pts[i]), at(pts[i + 1]), at(pts[i + 2]));
    } else {
      for (std::size_t i = 1; i < pts.size(); ++i) path.lineTo(at(pts[i]));
    }
    if (shape->Closed) path.closeSubpath();
  }
  Shape(path, shape->Closed, true);
}

template <class Painter>
void Player<Painter>::DrawLine(const QPointF& to) {
  if (RecordingPath()) {
    PathLineTo(to);
    m_dc.Position = to;
    return;
  }
  // A thin line lights the pixels from its start up to, not including, its
  // end: it runs on the pixel centres across its direction only.
  QPointF a = m_dc.Position, b = to;
  m_dc.Position = to;
  const QTransform t = LogicalToDevice();
  const QPointF da = t.map(a), db = t.map(b);
  const double unit = std::hypot(t.m11(), t.m12());
  const double half = m_dc.Pen.Width > 1 ? 0 : (m_dc.Pen.Width <= 0 ? 0.5 : 0.5 * unit * m_dc.Pen.Width);
  QPointF shift(half, half);
  if (da.y() == db.y()) shift.setX(0);
  else if (da.x() == db.x()) shift.setY(0);
  bool invertible = false;
  const QTransform back = t.inverted(&invertible);
  if (!invertible) return;
  QPainterPath path(back.map(da + shift));
  path.lineTo(back.map(db + shift));
  Shape(path, false, true, false);
}

template <class Painter>
void Player<Painter>::DrawArc(const EmfRecord& r) {
  const Rect box = r.RectAt(8);
  const QRectF rect = rectOf(box).normalized();
  if (rect.isEmpty()) return;
  QPainterPath path;
  if (r.Type == emf::Ellipse) {
    path.addEllipse(rect);
    return Shape(path, true, true);
  }
  if (r.Type == emf::RoundRect) {
    path.addRoundedRect(rect, r.I32(24) / 2.0, r.I32(28) / 2.0);
    return Shape(path, true, true);
  }
  const QPointF c = rect.center();
  const QPointF start(r.I32(24), r.I32(28)), end(r.I32(32), r.I32(36));
  // Qt measures angles counter-clockwise with y pointing up.
  const double a0 = std::atan2(-(start.y() - c.y()) * rect.width(), (start.x() - c.x()) * rect.height()) * 180 / std::numbers::pi;
  const double a1 = std::atan2(-(end.y() - c.y()) * rect.width(), (end.x() - c.x()) * rect.height()) * 180 / std::numbers::pi;
  double sweep = a1 - a0;
  if (m_dc.Clockwise) { while (sweep >= 0) sweep -= 360; }
  else { while (sweep <= 0) sweep += 360; }
  if (r.Type == emf::Pie) path.moveTo(c);
  else path.arcMoveTo(rect, a0);
  path.arcTo(rect, a0, sweep);
  if (r.Type == emf::Arc || r.Type == emf::ArcTo) {
    if (r.Type == emf::ArcTo) m_dc.Position = path.currentPosition();
    return Shape(path, false, true);
  }
  path.closeSubpath();
  Shape(path, true, true);
}

template <class Painter>
void Player<Painter>::DrawRegion(const EmfRecord& r) {
  const std::uint32_t size = r.U32(24);
  const std::uint64_t at = r.Type == emf::FillRgn ? 32 : 28;
  const std::uint32_t count = r.U32(at + 8);
  if (size < 32 || !fits(r.Data, at, size) || !fits(r.Data, at + 32, std::uint64_t{count} * 16)) return;
  const DcState keep = m_dc;
  if (r.Type == emf::FillRgn) {
    const std::uint32_t brush = r.U32(28);
    const auto stock = emf::stockObject(brush);
    if (stock && stock->Kind == emf::StockKind::Brush) SelectObject(brush);
    else if (brush < m_objects.size() && std::holds_alternative<BrushObject>(m_objects[brush]))
      m_dc.Brush = std::get<BrushObject>(m_objects[brush]);
  }
  QPainterPath region;
  for (std::uint32_t i = 0; i < count; ++i) region.addRect(rectOf(r.RectAt(at + 32 + 16ull * i)));
  QPen pen(Qt::NoPen);
  QBrush fill = MakeBrush();
  m_dc.Brush = keep.Brush;
  if (!Mix(pen, fill)) return;
  m_p.setTransform(m_base);  // region rectangles are reference-device pixels
  m_p.setPen(pen);
  m_p.setBrush(fill);
  m_p.drawPath(region.simplified());
  m_p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

template <class Painter>
void Player<Painter>::DrawDib(const EmfRecord& r) {
  using namespace emf;
  std::int32_t xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
  std::uint32_t bmiAt, bmiSize, bitsAt, bitsSize, rop;
  if (r.Type == emf::StretchDIBits) {
    if (r.Size() < 80) return;
    xDest = r.I32(24), yDest = r.I32(28), xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    bmiAt = r.U32(48), bmiSize = r.U32(52), bitsAt = r.U32(56), bitsSize = r.U32(60), rop = r.U32(68);
    cxDest = r.I32(72), cyDest = r.I32(76);
  } else if (r.Type == emf::SetDIBitsToDevice) {
    if (r.Size() < 76) return;
    xDest = r.I32(24), yDest = r.I32(28), xSrc = r.I32(32), ySrc = r.I32(36), cxSrc = r.I32(40), cySrc = r.I32(44);
    bmiAt = r.U32(48), bmiSize = r.U32(52), bitsAt = r.U32(56), bitsSize = r.U32(60), rop = SrcCopy;
    cxDest = cxSrc, cyDest = cySrc;
  } else {  // BITBLT and STRETCHBLT
    if (r.Size() < 100) return;
    xDest = r.I32(24), yDest = r.I32(28), cxDest = r.I32(32), cyDest = r.I32(36), rop = r.U32(40);
    xSrc = r.I32(44), ySrc = r.I32(48);
    bmiAt = r.U32(84), bmiSize = r.U32(88), bitsAt = r.U32(92), bitsSize = r.U32(96);
    cxSrc = r.Type == emf::StretchBlt ? r.I32(100) : cxDest;
    cySrc = r.Type == emf::StretchBlt ? r.I32(104) : cyDest;
  }
  const QRectF dest(xDest, yDest, cxDest, cyDest);
  m_p.setTransform(LogicalToDevice());
  if (bmiSize == 0) {  // no bitmap: a pattern or constant fill of the destination
    if (rop == PatCopy) m_p.fillRect(dest.normalized(), MakeBrush());
    else if (rop == Blackness) m_p.fillRect(dest.normalized(), Qt::black);
    else if (rop == Whiteness) m_p.fillRect(dest.normalized(), Qt::white);
    return;
  }
  if (!fits(r.Data, bmiAt, bmiSize) || !fits(r.Data, bitsAt, bitsSize)) return;
  QImage image;
  try {
    image = toQImage(fromDib(r.Data.substr(bmiAt, bmiSize), r.Data.substr(bitsAt, bitsSize)));
  } catch (const ImageError&) {
    return;  // a bitmap whose header lies is left out
  }
  // Bottom-up bitmaps count the source rectangle from their last row.
  const bool bottomUp = lei32(r.Data, bmiAt + 8) > 0 || le32(r.Data, bmiAt) == 12;
  const double top = bottomUp ? double(image.height()) - ySrc - cySrc : ySrc;
  const QRectF source(xSrc, top, cxSrc, cySrc);
  // Raster operations other than copying have no counterpart on every target;
  // copying shows the picture.
  m_p.setRenderHint(QPainter::SmoothPixmapTransform, m_dc.StretchMode == 4);
  m_p.drawImage(dest, image, source);
  m_p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

template <class Painter>
void Player<Painter>::DrawText(const EmfRecord& r, bool highlighted) {
  std::optional<EmfText> text = emfText(r);
  if (!text || (text->Options & emf::EtoGlyphIndex)) return;
  TextFont& tf = CurrentTextFont();
  QColor textColor = m_dc.TextColor, bkColor = m_dc.BkColor;
  bool opaque = m_dc.BkMode == emf::Opaque;
  if (highlighted) {
    textColor = m_dc.TextColor == QColor(Qt::white) ? QColor(Qt::blue) : QColor(Qt::white);
    bkColor = Qt::black;
    opaque = true;
  }
  const TextRun run = TextAdvances(*text, tf);
  const TextFrame frame = TextFrameOf(*text, tf, run.Total);
  if (m_silent) return;

  m_p.save();
  const bool hasRect = !(text->Options & emf::EtoNoRect);
  const QRectF rect = rectOf(text->Rectangle).normalized();
  if (hasRect && (text->Options & emf::EtoClipped)) {
    m_p.setTransform(LogicalToDevice());
    m_p.setClipRect(rect, Qt::IntersectClip);
  }
  if (hasRect && (text->Options & emf::EtoOpaque)) {
    m_p.setTransform(LogicalToDevice());
    m_p.fillRect(rect, bkColor);
  }
  m_p.setTransform(frame.Local);
  const TextMetrics& tm = tf.Metrics->Metrics();
  if (opaque) m_p.fillRect(QRectF(frame.X0, frame.Baseline - tm.Ascent, run.Total, tm.Height), bkColor);
  m_p.setPen(textColor);
  DrawGlyphs(tf, run, frame, textColor);
  m_p.restore();
}

template <class Painter>
typename Player<Painter>::TextRun Player<Painter>::TextAdvances(const EmfText& text, TextFont& tf) {
  TextRun run;
  run.Glyphs = GlyphsOf(tf, text.Text);
  // A surrogate pair is one character: its advances add up.
  const bool useDx = text.Dx.size() == text.Text.size();
  run.Chars.reserve(text.Text.size());
  run.Advances.reserve(text.Text.size());
  for (std::size_t i = 0; i < text.Text.size(); ++i) {
    const char16_t u = text.Text[i];
    double advance = useDx ? text.Dx[i] : -1;
    char32_t c = u;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.Text.size() && text.Text[i + 1] >= 0xDC00 &&
        text.Text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((u - 0xD800) << 10) + (text.Text[i + 1] - 0xDC00);
      if (useDx) advance += text.Dx[i + 1];
      ++i;
    }
    run.Chars.push_back(c);
    run.Advances.push_back(advance);
  }
  const bool matched = run.Glyphs.size() == static_cast<qsizetype>(run.Chars.size());
  QList<QPointF> rawAdvances;
  if (!useDx && tf.Raw.isValid() && matched) rawAdvances = tf.Raw.advancesForGlyphIndexes(run.Glyphs);
  for (std::size_t i = 0; i < run.Chars.size() && !useDx; ++i)
    run.Advances[i] = i < static_cast<std::size_t>(rawAdvances.size()) ? rawAdvances[i].x() : tf.Metrics->CharWidth(run.Chars[i]);
  for (double a : run.Advances) run.Total += a;
  return run;
}

template <class Painter>
typename Player<Painter>::TextFrame Player<Painter>::TextFrameOf(const EmfText& text, const TextFont& tf, double total) {
  TextFrame f;
  const QTransform t = LogicalToDevice();
  const std::uint32_t align = m_dc.TextAlign;
  QPointF ref(text.Reference.X, text.Reference.Y);
  if (align & emf::TaUpdateCp) ref = m_dc.Position;
  if ((align & emf::TaHorizontalMask) == emf::TaCenter) f.X0 = -total / 2;
  else if ((align & emf::TaHorizontalMask) == emf::TaRight) f.X0 = -total;
  const TextMetrics& tm = tf.Metrics->Metrics();
  f.Baseline = tm.Ascent;
  if ((align & emf::TaVerticalMask) == emf::TaBaseline) f.Baseline = 0;
  else if ((align & emf::TaVerticalMask) == emf::TaBottom) f.Baseline = -tm.Descent;

  // The frame stays upright whichever way the mapping turns y.
  const QPointF origin = t.map(ref);
  const double ux = std::hypot(t.m11(), t.m12()), uy = std::hypot(t.m21(), t.m22());
  const double axis = std::atan2(t.m12(), t.m11()) * 180 / std::numbers::pi;
  const double escapement = tf.Font.Escapement / 10.0;
  f.Local.translate(origin.x(), origin.y());
  f.Local.rotate(axis - escapement);
  f.Local.scale(ux, uy);
  if (align & emf::TaUpdateCp) m_dc.Position = ref + QPointF(total, 0);
  return f;
}

template <class Painter>
void Player<Painter>::DrawGlyphs(const TextFont& tf, const TextRun& run, const TextFrame& frame, const QColor& colour) {
  const GlyphFont& raw = tf.Raw;
  const double ux = std::hypot(frame.Local.m11(), frame.Local.m12());
  const double uy = std::hypot(frame.Local.m21(), frame.Local.m22());
  const double deviceEm = raw.pixelSize() * std::max(ux, uy);
  const double thinnestEm = raw.pixelSize() * std::min(ux, uy);
  // An empty run crashes Qt's painter, so only runs with glyphs are drawn.
  if (!raw.isValid() || run.Glyphs.isEmpty() || run.Glyphs.size() != static_cast<qsizetype>(run.Advances.size()) ||
      !std::isfinite(deviceEm) || !frame.Local.isInvertible())
    return;
  QList<QPointF> positions;
  positions.reserve(run.Glyphs.size());
  double x = frame.X0;
  for (double a : run.Advances) {
    positions.append(QPointF(x, frame.Baseline));
    x += a;
  }
  if (deviceEm <= kMaxCachedGlyphPixels && thinnestEm >= 1 && deviceEm <= 8 * thinnestEm) {
    const bool underline = tf.Font.Style & fsUnderline, strikeOut = tf.Font.Style & fsStrikeOut;
    if constexpr (kOnCairo) {
      m_p.drawGlyphs(raw, run.Glyphs, positions, {underline, strikeOut}, run.Chars);  // a PDF gives these characters back
    } else {
      QGlyphRun glyphs;
      glyphs.setRawFont(raw);
      glyphs.setGlyphIndexes(run.Glyphs);
      glyphs.setPositions(positions);
      glyphs.setUnderline(underline);
      glyphs.setStrikeOut(strikeOut);
      m_p.drawGlyphRun(QPointF(0, 0), glyphs);
    }
  } else {
    // Qt's glyph cache fails on glyphs very large or squeezed flat; their
    // outlines are drawn instead.
    QPainterPath outlines;
    for (qsizetype i = 0; i < run.Glyphs.size(); ++i)
      outlines.addPath(raw.pathForGlyph(run.Glyphs[i]).translated(positions[i]));
    m_p.fillPath(outlines, colour);
  }
}

template <class Painter>
typename Player<Painter>::TextFont& Player<Painter>::CurrentTextFont() {
  if (m_textFont && m_textFont->Log == m_dc.Font) return *m_textFont;
  for (TextFont& known : m_textFonts)
    if (known.Log == m_dc.Font) return *(m_textFont = &known);
  if (m_textFonts.size() == kTextFonts) m_textFonts.clear();  // a metafile of ever new fonts
  TextFont& tf = *(m_textFont = &m_textFonts.emplace_back());
  tf.Log = m_dc.Font;
  tf.Font = m_dc.Font ? fontOf(*m_dc.Font) : Font{};
  tf.Metrics = &FontMetrics::of(tf.Font);
  if constexpr (kOnCairo) tf.Raw = CairoGlyphFont(tf.Font, m_p.faces());
  else tf.Raw = glyphFont(tf.Font);
  tf.Glyphs.fill(-1);
  return tf;
}

template <class Painter>
QList<quint32> Player<Painter>::GlyphsOf(TextFont& tf, const std::u16string& text) {
  if (!tf.Raw.isValid()) return {};
  if constexpr (kOnCairo) return tf.Raw.glyphIndexesForString(text);  // its face keeps a table of its own
  const auto whole = [&] {
    return tf.Raw.glyphIndexesForString(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  };
  // Texts are mostly Latin: their glyphs are looked up once per character, not once per text.
  QList<quint32> glyphs(static_cast<qsizetype>(text.size()));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c >= tf.Glyphs.size()) return whole();
    if (tf.Glyphs[c] < 0) {
      const QList<quint32> one = tf.Raw.glyphIndexesForString(QString(QChar(c)));
      tf.Glyphs[c] = one.size() == 1 ? one[0] : 0;
    }
    glyphs[static_cast<qsizetype>(i)] = static_cast<quint32>(tf.Glyphs[c]);
  }
  return glyphs;
}

template <class Painter>
void Player<Painter>::Draw(const EmfRecord& r, bool highlighted) {
  using namespace emf;
  switch (r.Type) {
    case ExtTextOutA:
    case ExtTextOutW:
      return DrawText(r, highlighted);
    case emf::Rectangle: {
      const QRectF box = rectOf(r.RectAt(8)).normalized();
      // GDI leaves the right and bottom edge out: the outline of a one-pixel pen
      // runs through the first and last pixel inside the box.
      const double e = DevicePixel();
      QPainterPath inside;
      inside.addRect(box.adjusted(0, 0, -e, -e));
      if (RecordingPath()) return Shape(inside, true, true);
      Shape(inside, true, false);
      if ((m_dc.Pen.Style & PsStyleMask) == PsNull) return;
      if (m_dc.Pen.Width > 1) {
        QPainterPath outline;
        outline.addRect(box);
        return Shape(outline, false, true);
      }
      return Shape(inside, false, true);
    }
    case Ellipse: case RoundRect: case Arc: case ArcTo: case Chord: case Pie:
      return DrawArc(r);
    case AngleArc: {
      const QPointF c(r.I32(8), r.I32(12));
      const double radius = r.U32(16), start = r.F32(20), sweep = r.F32(24);
      if (!std::isfinite(start) || !std::isfinite(sweep)) return;
      QPainterPath path;
      path.moveTo(m_dc.Position);
      path.arcTo(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), start, sweep);
      m_dc.Position = path.currentPosition();
      return Shape(path, false, true);
    }
    case LineTo:
      return DrawLine(QPointF(r.I32(8), r.I32(12)));
    case SetPixelV: {
      if (m_silent) return;
      m_p.setTransform(LogicalToDevice());
      const double e = DevicePixel();
      m_p.fillRect(QRectF(r.I32(8), r.I32(12), e, e), colorOf(r.U32(16)));
      return;
    }
    case PolyBezier: case emf::Polygon: case emf::Polyline: case PolyBezierTo: case PolylineTo:
    case PolyBezier16: case Polygon16: case Polyline16: case PolyBezierTo16: case PolylineTo16:
    case PolyPolyline: case PolyPolygon: case PolyPolyline16: case PolyPolygon16:
      return DrawPoly(r);
    case FillRgn: case PaintRgn:
      if (m_silent) return;
      return DrawRegion(r);
    case BitBlt: case StretchBlt: case emf::StretchDIBits: case SetDIBitsToDevice:
      if (m_silent) return;
      return DrawDib(r);
    case FillPath: return FinishPath(true, false);
    case StrokePath: return FinishPath(false, true);
    case StrokeAndFillPath: return FinishPath(true, true);
    default:
      return;  // masks, parallelograms, flood fills and inversions are not drawn
  }
}

}  // namespace

void playMetafile(QPainter& painter, std::string_view bytes, const QRectF& target, const RecordHook& hook) {
  Player<QPainter>(painter, bytes, target, hook).Run();
}

void playMetafile(CairoPainter& painter, const Metafile& m, const QRectF& target) {
  if (m.Empty()) return;
  Player<CairoPainter>(painter, std::string_view(m.Bytes()), target, {}).Run();
}

void playMetafile(QPainter& painter, const Metafile& m, const QRectF& target, const RecordHook& hook) {
  if (m.Empty()) return;
  playMetafile(painter, std::string_view(m.Bytes()), target, hook);
}

}  // namespace bevaro
