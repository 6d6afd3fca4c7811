#include "render/emf_player.h"

#include <QGlyphRun>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "graphics/font_metrics.h"
#include "graphics/image_error.h"
#include "graphics/metafile.h"
#include "render/dc_state.h"
#include "render/glyph_fonts.h"
#include "render/qt_image.h"

namespace bevaro {

namespace {

// Deeper SAVEDC nesting than this only comes from damaged or hostile files.
constexpr std::size_t kMaxSaveDepth = 4096;
constexpr std::uint32_t kMaxObjects = 65536;
// Text taller than this on the device is drawn as outlines (see DrawText).
constexpr double kMaxCachedGlyphPixels = 2048;
constexpr std::uint32_t kSrcCopy = 0x00CC0020, kPatCopy = 0x00F00021, kBlackness = 0x00000042,
                        kWhiteness = 0x00FF0062;

QColor colorOf(std::uint32_t ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

QRectF rectOf(const Rect& r) { return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)); }

class Player {
 public:
  Player(QPainter& p, std::string_view bytes, const QRectF& target, const RecordHook& hook);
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
  void DrawPolyPoly(const EmfRecord& r);
  void DrawArc(const EmfRecord& r);
  void DrawRegion(const EmfRecord& r);
  void Shape(const QPainterPath& logical, bool fill, bool stroke);
  void FinishPath(bool fill, bool stroke);

  QTransform PageTransform() const;
  QTransform LogicalToDevice() const { return m_dc.World * PageTransform() * m_base; }
  double DevicePixel() const;  // one reference-device pixel in logical units
  QPen MakePen() const;
  QBrush MakeBrush() const;
  std::vector<QPointF> Points(const EmfRecord& r, std::uint64_t at, std::uint32_t count, bool small) const;

  QPainter& m_p;
  std::string_view m_bytes;
  const RecordHook& m_hook;
  EmfHeader m_header;
  QTransform m_base;  // reference-device pixels to the painter's device
  DcState m_dc;
  std::vector<DcState> m_saved;
  std::vector<GdiObject> m_objects;
  std::optional<QPainterPath> m_path;  // device pixels, while a path bracket is open
  bool m_pathDone = false;
};

Player::Player(QPainter& p, std::string_view bytes, const QRectF& target, const RecordHook& hook)
    : m_p(p), m_bytes(bytes), m_hook(hook), m_header(readEmfHeader(bytes)) {
  double left, top, right, bottom;
  m_header.FrameInDevicePixels(left, top, right, bottom);
  const double sx = right > left ? target.width() / (right - left) : 1.0;
  const double sy = bottom > top ? target.height() / (bottom - top) : 1.0;
  m_base = QTransform(sx, 0, 0, sy, target.left() - left * sx, target.top() - top * sy) * p.transform();
  m_objects.resize(std::min<std::uint32_t>(std::max<std::uint32_t>(m_header.Handles, 1), kMaxObjects));
}

void Player::Run() {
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
    } else {
      RecordAction action = RecordAction::Play;
      if (m_hook) action = m_hook(PlaybackRecord{r, index, static_cast<int>(std::max(1.0, m_dc.Pen.Width)), LogicalToDevice()});
      if (action != RecordAction::Skip) Draw(r, action == RecordAction::PlayHighlighted);
      else if (r.Type == emf::LineTo) m_dc.Position = QPointF(r.I32(8), r.I32(12));
    }
    ++index;
  }
  m_p.restore();
  m_p.restore();
}

QTransform Player::PageTransform() const {
  double sx = 1, sy = 1;
  const double pxPerMmX = m_header.Millimeters.Cx > 0 ? double(m_header.Device.Cx) / m_header.Millimeters.Cx : 1;
  const double pxPerMmY = m_header.Millimeters.Cy > 0 ? double(m_header.Device.Cy) / m_header.Millimeters.Cy : 1;
  switch (m_dc.MapMode) {
    case emf::MmLoMetric: sx = 0.1 * pxPerMmX, sy = -0.1 * pxPerMmY; break;
    case emf::MmHiMetric: sx = 0.01 * pxPerMmX, sy = -0.01 * pxPerMmY; break;
    case emf::MmLoEnglish: sx = 0.254 * pxPerMmX, sy = -0.254 * pxPerMmY; break;
    case emf::MmHiEnglish: sx = 0.0254 * pxPerMmX, sy = -0.0254 * pxPerMmY; break;
    case emf::MmTwips: sx = 25.4 / 1440 * pxPerMmX, sy = -25.4 / 1440 * pxPerMmY; break;
    case emf::MmIsotropic:
    case emf::MmAnisotropic: {
      const QSizeF w = m_dc.WindowExt, v = m_dc.ViewportExt;
      sx = w.width() != 0 ? v.width() / w.width() : 1;
      sy = w.height() != 0 ? v.height() / w.height() : 1;
      if (m_dc.MapMode == emf::MmIsotropic) {
        const double s = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(s, sx), sy = std::copysign(s, sy);
      }
      break;
    }
    default: break;
  }
  return QTransform(sx, 0, 0, sy, m_dc.ViewportOrg.x() - m_dc.WindowOrg.x() * sx,
                    m_dc.ViewportOrg.y() - m_dc.WindowOrg.y() * sy);
}

double Player::DevicePixel() const {
  const QTransform t = m_dc.World * PageTransform();
  const double scale = std::hypot(t.m11(), t.m12());
  return scale > 1e-9 ? 1.0 / scale : 1.0;
}

QPen Player::MakePen() const {
  const PenObject& pen = m_dc.Pen;
  const std::uint32_t style = pen.Style & emf::PsStyleMask;
  if (style == emf::PsNull) return Qt::NoPen;
  QPen q(pen.Color);
  q.setWidthF(pen.Width);  // 0 is Qt's cosmetic one-pixel pen too
  const bool geometric = (pen.Style & emf::PsGeometric) != 0;
  // GDI ends and joins wide pens round unless an extended pen says otherwise.
  if (geometric || pen.Width > 1) {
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
  switch (style) {
    case emf::PsDash: q.setStyle(Qt::DashLine); break;
    case emf::PsDot: case emf::PsAlternate: q.setStyle(Qt::DotLine); break;
    case emf::PsDashDot: q.setStyle(Qt::DashDotLine); break;
    case emf::PsDashDotDot: q.setStyle(Qt::DashDotDotLine); break;
    default: break;
  }
  return q;
}

QBrush Player::MakeBrush() const {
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

void Player::SetClip(std::optional<QPainterPath> clip) {
  m_dc.Clip = std::move(clip);
  m_p.restore();
  m_p.save();
  if (m_dc.Clip) {
    m_p.resetTransform();
    m_p.setClipPath(*m_dc.Clip, Qt::IntersectClip);
  }
}

void Player::ClipToRect(const Rect& r, bool exclude) {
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

void Player::SelectRegion(const EmfRecord& r) {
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

void Player::CreateObject(const EmfRecord& r) {
  const std::uint32_t index = r.U32(8);
  if (index == 0 || index >= kMaxObjects) return;
  if (index >= m_objects.size()) m_objects.resize(index + 1);
  GdiObject& slot = m_objects[index];
  switch (r.Type) {
    case emf::CreatePen:
      slot = PenObject{r.U32(12), static_cast<double>(std::max(0, r.I32(16))), colorOf(r.U32(24))};
      break;
    case emf::ExtCreatePen: {
      PenObject pen{r.U32(28), static_cast<double>(r.U32(32)), colorOf(r.U32(40))};
      if (!(pen.Style & emf::PsGeometric)) pen.Width = 0;  // cosmetic pens are one pixel
      if (r.U32(36) == emf::BsNull) pen.Style = emf::PsNull;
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

void Player::SelectObject(std::uint32_t index) {
  if (index & emf::kStockFlag) {
    switch (index & ~emf::kStockFlag) {
      case emf::WhiteBrush: m_dc.Brush = {emf::BsSolid, Qt::white, 0, {}}; break;
      case emf::LtGrayBrush: m_dc.Brush = {emf::BsSolid, QColor(192, 192, 192), 0, {}}; break;
      case emf::GrayBrush: m_dc.Brush = {emf::BsSolid, QColor(128, 128, 128), 0, {}}; break;
      case emf::DkGrayBrush: m_dc.Brush = {emf::BsSolid, QColor(64, 64, 64), 0, {}}; break;
      case emf::BlackBrush: m_dc.Brush = {emf::BsSolid, Qt::black, 0, {}}; break;
      case emf::NullBrush: m_dc.Brush = {emf::BsNull, Qt::white, 0, {}}; break;
      case emf::WhitePen: m_dc.Pen = {emf::PsSolid, 0, Qt::white}; break;
      case emf::BlackPen: m_dc.Pen = {emf::PsSolid, 0, Qt::black}; break;
      case emf::NullPen: m_dc.Pen = {emf::PsNull, 0, Qt::black}; break;
      case 10: case 11: case 12: case 13: case 14: case 16: case 17: m_dc.Font.reset(); break;
      default: break;
    }
    return;
  }
  if (index >= m_objects.size()) return;
  const GdiObject& o = m_objects[index];
  if (auto* pen = std::get_if<PenObject>(&o)) m_dc.Pen = *pen;
  else if (auto* brush = std::get_if<BrushObject>(&o)) m_dc.Brush = *brush;
  else if (auto* font = std::get_if<EmfLogFont>(&o)) m_dc.Font = *font;
}

void Player::Restore(std::int32_t n) {
  const std::int64_t level = n < 0 ? static_cast<std::int64_t>(m_saved.size()) + n : n - 1;
  if (level < 0 || level >= static_cast<std::int64_t>(m_saved.size())) return;
  const std::optional<QPainterPath> clip = m_saved[level].Clip;
  m_dc = m_saved[level];
  m_saved.resize(level);
  SetClip(clip);
}

void Player::Apply(const EmfRecord& r) {
  using namespace emf;
  switch (r.Type) {
    case SetTextColor: m_dc.TextColor = colorOf(r.U32(8)); break;
    case SetBkColor: m_dc.BkColor = colorOf(r.U32(8)); break;
    case SetBkMode: m_dc.BkMode = r.U32(8); break;
    case SetTextAlign: m_dc.TextAlign = r.U32(8); break;
    case SetStretchBltMode: m_dc.StretchMode = r.U32(8); break;
    case SetPolyFillMode: m_dc.PolyFillMode = r.U32(8); break;
    case SetArcDirection: m_dc.Clockwise = r.U32(8) == 2; break;
    case SetMapMode: m_dc.MapMode = r.U32(8); break;
    case SetWindowOrgEx: m_dc.WindowOrg = QPointF(r.I32(8), r.I32(12)); break;
    case SetViewportOrgEx: m_dc.ViewportOrg = QPointF(r.I32(8), r.I32(12)); break;
    case SetWindowExtEx:
      if (m_dc.MapMode == MmIsotropic || m_dc.MapMode == MmAnisotropic) m_dc.WindowExt = QSizeF(r.I32(8), r.I32(12));
      break;
    case SetViewportExtEx:
      if (m_dc.MapMode == MmIsotropic || m_dc.MapMode == MmAnisotropic) m_dc.ViewportExt = QSizeF(r.I32(8), r.I32(12));
      break;
    case ScaleWindowExtEx:
    case ScaleViewportExtEx: {
      QSizeF& ext = r.Type == ScaleWindowExtEx ? m_dc.WindowExt : m_dc.ViewportExt;
      const std::int32_t xd = r.I32(12), yd = r.I32(20);
      if (xd != 0 && yd != 0) ext = QSizeF(ext.width() * r.I32(8) / xd, ext.height() * r.I32(16) / yd);
      break;
    }
    case SetWorldTransform:
    case ModifyWorldTransform: {
      const QTransform x(r.F32(8), r.F32(12), r.F32(16), r.F32(20), r.F32(24), r.F32(28));
      const std::uint32_t mode = r.Type == SetWorldTransform ? 4 : r.U32(32);
      if (!std::isfinite(x.m11()) || !std::isfinite(x.m12()) || !std::isfinite(x.m21()) ||
          !std::isfinite(x.m22()) || !std::isfinite(x.dx()) || !std::isfinite(x.dy()))
        break;
      if (mode == 1) m_dc.World = QTransform();
      else if (mode == 2) m_dc.World = x * m_dc.World;
      else if (mode == 3) m_dc.World = m_dc.World * x;
      else if (mode == 4) m_dc.World = x;
      break;
    }
    case MoveToEx:
      m_dc.Position = QPointF(r.I32(8), r.I32(12));
      if (m_path) m_path->moveTo(LogicalToDevice().map(m_dc.Position));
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
    case BeginPath: m_path = QPainterPath(); m_pathDone = false; break;
    case EndPath: m_pathDone = true; break;
    case CloseFigure: if (m_path) m_path->closeSubpath(); break;
    case AbortPath: m_path.reset(); break;
    case SelectClipPath:
      if (m_path) {
        QPainterPath clip = *m_path;
        clip.setFillRule(m_dc.PolyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
        SetClip(m_dc.Clip && r.U32(8) == RgnAnd ? m_dc.Clip->intersected(clip) : clip);
        m_path.reset();
      }
      break;
    default: break;  // comments, palettes and unknown records change nothing we draw
  }
}

std::vector<QPointF> Player::Points(const EmfRecord& r, std::uint64_t at, std::uint32_t count, bool small) const {
  std::vector<QPointF> pts;
  if (!fits(r.Data, at, std::uint64_t{count} * (small ? 4 : 8))) return pts;
  pts.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (small) pts.emplace_back(r.I16(at + 4ull * i), r.I16(at + 4ull * i + 2));
    else pts.emplace_back(r.I32(at + 8ull * i), r.I32(at + 8ull * i + 4));
  }
  return pts;
}

void Player::Shape(const QPainterPath& logical, bool fill, bool stroke) {
  const QTransform t = LogicalToDevice();
  if (m_path) {  // inside a path bracket shapes only add to the path
    m_path->addPath(t.map(logical));
    return;
  }
  m_p.setTransform(t);
  m_p.setPen(stroke ? MakePen() : QPen(Qt::NoPen));
  m_p.setBrush(fill ? MakeBrush() : QBrush(Qt::NoBrush));
  m_p.drawPath(logical);
}

void Player::FinishPath(bool fill, bool stroke) {
  if (!m_path) return;
  QPainterPath path = *m_path;
  path.setFillRule(m_dc.PolyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  m_path.reset();
  const QTransform t = LogicalToDevice();
  bool invertible = false;
  const QTransform back = t.inverted(&invertible);
  if (!invertible) return;
  m_p.setTransform(t);
  m_p.setPen(stroke ? MakePen() : QPen(Qt::NoPen));
  m_p.setBrush(fill ? MakeBrush() : QBrush(Qt::NoBrush));
  m_p.drawPath(back.map(path));
}

void Player::DrawPoly(const EmfRecord& r) {
  using namespace emf;
  const bool small = r.Type >= PolyBezier16 && r.Type <= PolylineTo16;
  const std::uint32_t count = r.U32(24);
  const std::vector<QPointF> pts = Points(r, 28, count, small);
  if (pts.empty()) return;
  const std::uint32_t kind = small ? r.Type - PolyBezier16 : 0;
  const bool bezier = r.Type == PolyBezier || r.Type == PolyBezierTo || kind == 0 || kind == 3;
  const bool continues = r.Type == PolyBezierTo || r.Type == PolylineTo || (small && (kind == 3 || kind == 4));
  const bool closed = r.Type == emf::Polygon || r.Type == Polygon16;
  // One-pixel outlines sit on the pixel centres, as GDI lights them.
  const double h = m_dc.Pen.Width <= 1 && !m_path ? DevicePixel() / 2 : 0;
  const QPointF shift(h, h);
  QPainterPath path;
  std::size_t i = 0;
  if (continues) {
    path.moveTo(m_dc.Position + shift);
  } else {
    path.moveTo(pts[0] + shift);
    i = 1;
  }
  if (bezier) {
    for (; i + 2 < pts.size(); i += 3) path.cubicTo(pts[i] + shift, pts[i + 1] + shift, pts[i + 2] + shift);
  } else {
    for (; i < pts.size(); ++i) path.lineTo(pts[i] + shift);
  }
  if (continues) m_dc.Position = pts.back();
  if (closed) path.closeSubpath();
  path.setFillRule(m_dc.PolyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  if (m_path && continues) {
    // A path continues from its current point without a new figure.
    QPainterPath device = LogicalToDevice().map(path);
    if (m_path->elementCount() > 0) {
      for (int e = 1; e < device.elementCount(); ++e) {
        const auto el = device.elementAt(e);
        if (el.type == QPainterPath::LineToElement) m_path->lineTo(el);
        else if (el.type == QPainterPath::CurveToElement && e + 2 < device.elementCount()) {
          m_path->cubicTo(el, device.elementAt(e + 1), device.elementAt(e + 2));
          e += 2;
        }
      }
      return;
    }
  }
  Shape(path, closed, true);
}

void Player::DrawPolyPoly(const EmfRecord& r) {
  const bool small = r.Type == emf::PolyPolyline16 || r.Type == emf::PolyPolygon16;
  const bool closed = r.Type == emf::PolyPolygon || r.Type == emf::PolyPolygon16;
  const std::uint32_t polys = r.U32(24), total = r.U32(28);
  if (!fits(r.Data, 32, std::uint64_t{polys} * 4)) return;
  const std::vector<QPointF> pts = Points(r, 32 + 4ull * polys, total, small);
  if (pts.size() != total) return;
  QPainterPath path;
  path.setFillRule(m_dc.PolyFillMode == 2 ? Qt::WindingFill : Qt::OddEvenFill);
  std::uint64_t at = 0;
  for (std::uint32_t k = 0; k < polys; ++k) {
    const std::uint32_t n = r.U32(32 + 4ull * k);
    if (n == 0 || at + n > pts.size()) return;
    path.moveTo(pts[at]);
    for (std::uint32_t j = 1; j < n; ++j) path.lineTo(pts[at + j]);
    if (closed) path.closeSubpath();
    at += n;
  }
  Shape(path, closed, true);
}

void Player::DrawArc(const EmfRecord& r) {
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

void Player::DrawRegion(const EmfRecord& r) {
  const std::uint32_t size = r.U32(24);
  const std::uint64_t at = r.Type == emf::FillRgn ? 32 : 28;
  const std::uint32_t count = r.U32(at + 8);
  if (size < 32 || !fits(r.Data, at, size) || !fits(r.Data, at + 32, std::uint64_t{count} * 16)) return;
  const DcState keep = m_dc;
  if (r.Type == emf::FillRgn) {
    const std::uint32_t brush = r.U32(28);
    if (brush & emf::kStockFlag) SelectObject(brush);
    else if (brush < m_objects.size() && std::holds_alternative<BrushObject>(m_objects[brush]))
      m_dc.Brush = std::get<BrushObject>(m_objects[brush]);
  }
  QPainterPath region;
  for (std::uint32_t i = 0; i < count; ++i) region.addRect(rectOf(r.RectAt(at + 32 + 16ull * i)));
  m_p.setTransform(m_base);  // region rectangles are reference-device pixels
  m_p.setPen(Qt::NoPen);
  m_p.setBrush(MakeBrush());
  m_p.drawPath(region.simplified());
  m_dc.Brush = keep.Brush;
}

void Player::DrawDib(const EmfRecord& r) {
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
    bmiAt = r.U32(48), bmiSize = r.U32(52), bitsAt = r.U32(56), bitsSize = r.U32(60), rop = kSrcCopy;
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
    if (rop == kPatCopy) m_p.fillRect(dest.normalized(), MakeBrush());
    else if (rop == kBlackness) m_p.fillRect(dest.normalized(), Qt::black);
    else if (rop == kWhiteness) m_p.fillRect(dest.normalized(), Qt::white);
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

void Player::DrawText(const EmfRecord& r, bool highlighted) {
  std::optional<EmfText> text = emfText(r);
  if (!text || (text->Options & emf::EtoGlyphIndex)) return;
  const Font font = m_dc.Font ? fontOf(*m_dc.Font) : Font{};
  const FontMetrics& fm = FontMetrics::of(font);
  const QRawFont raw = glyphFont(font);

  QColor textColor = m_dc.TextColor, bkColor = m_dc.BkColor;
  bool opaque = m_dc.BkMode == emf::Opaque;
  if (highlighted) {
    textColor = m_dc.TextColor == QColor(Qt::white) ? QColor(Qt::blue) : QColor(Qt::white);
    bkColor = Qt::black;
    opaque = true;
  }

  QList<quint32> glyphs;
  if (raw.isValid()) glyphs = raw.glyphIndexesForString(QString::fromUtf16(text->Text.data(), static_cast<qsizetype>(text->Text.size())));
  std::vector<double> advances(text->Text.size());
  const bool useDx = text->Dx.size() == text->Text.size();
  QList<QPointF> rawAdvances;
  if (!useDx && raw.isValid() && glyphs.size() == static_cast<qsizetype>(text->Text.size()))
    rawAdvances = raw.advancesForGlyphIndexes(glyphs);
  for (std::size_t i = 0; i < advances.size(); ++i) {
    if (useDx) advances[i] = text->Dx[i];
    else if (i < static_cast<std::size_t>(rawAdvances.size())) advances[i] = rawAdvances[i].x();
    else advances[i] = fm.CharWidth(static_cast<unsigned char>(text->Text[i] < 256 ? text->Text[i] : '?'));
  }
  double total = 0;
  for (double a : advances) total += a;

  const QTransform t = LogicalToDevice();
  const std::uint32_t align = m_dc.TextAlign;
  QPointF ref(text->Reference.X, text->Reference.Y);
  if (align & emf::TaUpdateCp) ref = m_dc.Position;
  double x0 = 0;
  if ((align & emf::TaHorizontalMask) == emf::TaCenter) x0 = -total / 2;
  else if ((align & emf::TaHorizontalMask) == emf::TaRight) x0 = -total;
  const TextMetrics& tm = fm.Metrics();
  double baseline = tm.Ascent;
  if ((align & emf::TaVerticalMask) == emf::TaBaseline) baseline = 0;
  else if ((align & emf::TaVerticalMask) == emf::TaBottom) baseline = -tm.Descent;

  // Text is drawn in a frame of its own: origin at the reference point, x along
  // the baseline and y down the glyphs, in logical units, so that it stays
  // upright whichever way the mapping turns y.
  const QPointF origin = t.map(ref);
  const double ux = std::hypot(t.m11(), t.m12()), uy = std::hypot(t.m21(), t.m22());
  const double axis = std::atan2(t.m12(), t.m11()) * 180 / std::numbers::pi;
  const double escapement = font.Escapement / 10.0;
  QTransform local;
  local.translate(origin.x(), origin.y());
  local.rotate(axis - escapement);
  local.scale(ux, uy);

  m_p.save();
  const bool hasRect = !(text->Options & emf::EtoNoRect);
  const QRectF rect = rectOf(text->Rectangle).normalized();
  if (hasRect && (text->Options & emf::EtoClipped)) {
    m_p.setTransform(t);
    m_p.setClipRect(rect, Qt::IntersectClip);
  }
  if (hasRect && (text->Options & emf::EtoOpaque)) {
    m_p.setTransform(t);
    m_p.fillRect(rect, bkColor);
  }
  m_p.setTransform(local);
  if (opaque) m_p.fillRect(QRectF(x0, baseline - tm.Ascent, total, tm.Height), bkColor);
  m_p.setPen(textColor);
  // An empty run crashes Qt's painter, so only runs with glyphs are drawn.
  const double deviceEm = raw.pixelSize() * std::max(ux, uy);
  const double thinnestEm = raw.pixelSize() * std::min(ux, uy);
  if (raw.isValid() && !glyphs.isEmpty() && glyphs.size() == static_cast<qsizetype>(advances.size()) &&
      std::isfinite(deviceEm) && local.isInvertible()) {
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = x0;
    for (double a : advances) {
      positions.append(QPointF(x, baseline));
      x += a;
    }
    if (deviceEm <= kMaxCachedGlyphPixels && thinnestEm >= 1 && deviceEm <= 8 * thinnestEm) {
      QGlyphRun run;
      run.setRawFont(raw);
      run.setGlyphIndexes(glyphs);
      run.setPositions(positions);
      run.setUnderline(font.Style & fsUnderline);
      run.setStrikeOut(font.Style & fsStrikeOut);
      m_p.drawGlyphRun(QPointF(0, 0), run);
    } else {
      // Qt's glyph cache fails on glyphs very large or squeezed flat; their
      // outlines are drawn instead.
      QPainterPath outlines;
      for (qsizetype i = 0; i < glyphs.size(); ++i)
        outlines.addPath(raw.pathForGlyph(glyphs[i]).translated(positions[i]));
      m_p.fillPath(outlines, textColor);
    }
  }
  m_p.restore();
  if (align & emf::TaUpdateCp) m_dc.Position = ref + QPointF(total, 0);
}

void Player::Draw(const EmfRecord& r, bool highlighted) {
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
      QPainterPath fill;
      fill.addRect(box.adjusted(0, 0, -e, -e));
      if (!m_path) Shape(fill, true, false);
      if ((m_dc.Pen.Style & PsStyleMask) == PsNull && !m_path) return;
      QPainterPath outline;
      const double h = m_dc.Pen.Width <= 1 ? e / 2 : 0;
      outline.addRect(box.adjusted(h, h, -e + h, -e + h));
      return Shape(outline, m_path.has_value(), true);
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
    case LineTo: {
      const QPointF to(r.I32(8), r.I32(12));
      const double h = m_dc.Pen.Width <= 1 && !m_path ? DevicePixel() / 2 : 0;
      // A one-pixel line lights the pixels from its start up to, not including, its end.
      QPointF a = m_dc.Position, b = to;
      if (a.y() == b.y()) a.ry() += h, b.ry() += h;
      else if (a.x() == b.x()) a.rx() += h, b.rx() += h;
      else a += QPointF(h, h), b += QPointF(h, h);
      m_dc.Position = to;
      if (m_path) {
        m_path->lineTo(LogicalToDevice().map(to));
        return;
      }
      QPainterPath path;
      path.moveTo(a);
      path.lineTo(b);
      return Shape(path, false, true);
    }
    case SetPixelV: {
      m_p.setTransform(LogicalToDevice());
      const double e = DevicePixel();
      m_p.fillRect(QRectF(r.I32(8), r.I32(12), e, e), colorOf(r.U32(16)));
      return;
    }
    case PolyBezier: case emf::Polygon: case emf::Polyline: case PolyBezierTo: case PolylineTo:
    case PolyBezier16: case Polygon16: case Polyline16: case PolyBezierTo16: case PolylineTo16:
      return DrawPoly(r);
    case PolyPolyline: case PolyPolygon: case PolyPolyline16: case PolyPolygon16:
      return DrawPolyPoly(r);
    case FillRgn: case PaintRgn:
      return DrawRegion(r);
    case BitBlt: case StretchBlt: case emf::StretchDIBits: case SetDIBitsToDevice:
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
  Player(painter, bytes, target, hook).Run();
}

void playMetafile(QPainter& painter, const Metafile& m, const QRectF& target, const RecordHook& hook) {
  if (m.Empty()) return;
  playMetafile(painter, std::string_view(m.Bytes()), target, hook);
}

}  // namespace bevaro
