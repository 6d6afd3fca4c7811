/*
 * Parses an enhanced metafile held in memory into records and extracts from single records what a
 * walk needs. readEmfRecords first runs readEmfHeader's checks, then slices the file into records
 * up to and including EOF. Each record is a view into the caller's bytes, so those bytes must
 * outlive the returned vector. The per-record helpers return nullopt rather than throwing when
 * fields do not fit. EmfObjectTracker must be fed every record in order through Apply to keep the
 * selected pen, font and text colour right across SaveDC and RestoreDC.
 */
#include "graphics/emf_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/emf_format.h"
#include "graphics/emf_rules.h"
#include "graphics/image_error.h"
#include "graphics/messages.h"
#include "platform/text.h"

namespace bevaro {

namespace {

Rect boxToBounds(const EmfRecord& r) { return r.RectAt(8); }

}  // namespace

bool EmfHeader::DevicePixelMillimeters(double& x, double& y) const {
  // Any zero or negative device or millimetre size would make the ratio meaningless or divide by
  // zero, so the outputs are then left untouched.
  if (Device.Cx <= 0 || Device.Cy <= 0 || Millimeters.Cx <= 0 || Millimeters.Cy <= 0) return false;
  // Example: Micrometers.Cx 508000 over Device.Cx 1920 gives about 0.2646 mm per pixel, the same
  // as Millimeters.Cx 508 over 1920, which is used when the micrometre size is 0.
  x = Micrometers.Cx > 0 ? Micrometers.Cx / 1000.0 / Device.Cx : static_cast<double>(Millimeters.Cx) / Device.Cx;
  y = Micrometers.Cy > 0 ? Micrometers.Cy / 1000.0 / Device.Cy : static_cast<double>(Millimeters.Cy) / Device.Cy;
  return true;
}

void EmfHeader::FrameInDevicePixels(double& left, double& top, double& right, double& bottom) const {
  const bool frameUsable = Frame.Right > Frame.Left && Frame.Bottom > Frame.Top && Device.Cx > 0 &&
                           Device.Cy > 0 && Millimeters.Cx > 0 && Millimeters.Cy > 0;
  // Bounds are inclusive device pixels, so one is added to right and bottom to give exclusive
  // edges: Bounds 0,0,99,49 yields 0,0,100,50.
  if (!frameUsable) {
    left = Bounds.Left, top = Bounds.Top;
    right = Bounds.Right + 1.0, bottom = Bounds.Bottom + 1.0;
    return;
  }
  double pixelX = 0, pixelY = 0;
  DevicePixelMillimeters(pixelX, pixelY);
  // sx converts hundredths of a millimetre to pixels. At 0.2646 mm per pixel, sx is about 0.0378,
  // so a Frame.Right of 50800 becomes 1920.
  const double sx = 0.01 / pixelX, sy = 0.01 / pixelY;  // the frame is in hundredths of a millimetre
  // The frame is stored in hundredths of a millimetre, which cannot hold a
  // whole number of pixels exactly; a recorder meant the whole pixel.
  const auto snap = [](double v) {
    const double whole = std::round(v);
    // Example: 1919.97 snaps to 1920, while 1919.9 is kept because it lies 0.1 away.
    return std::abs(v - whole) < 0.05 ? whole : v;
  };
  left = snap(Frame.Left * sx), right = snap(Frame.Right * sx);
  top = snap(Frame.Top * sy), bottom = snap(Frame.Bottom * sy);
}

EmfHeader readEmfHeader(std::string_view bytes) {
  // 88 bytes reach the end of the millimetre size at offset 80, the last field read
  // unconditionally.
  if (bytes.size() < 88) throw ImageError(msg::badMetafile("intestazione troncata"));
  if (le32(bytes, 0) != emf::Header) throw ImageError(msg::badMetafile("il primo record non \xE8 l'intestazione"));
  if (le32(bytes, 40) != emf::kSignature) throw ImageError(msg::badMetafile("firma errata"));
  const std::uint32_t size = le32(bytes, 4);
  // The header's own size must cover the fields read, keep the 4-byte alignment that
  // readEmfRecords requires of every record, and lie inside the buffer.
  if (size < 88 || size % 4 != 0 || size > bytes.size())
    throw ImageError(msg::badMetafile("dimensione dell'intestazione errata"));
  EmfHeader h;
  h.Bounds = {lei32(bytes, 8), lei32(bytes, 12), lei32(bytes, 16), lei32(bytes, 20)};
  h.Frame = {lei32(bytes, 24), lei32(bytes, 28), lei32(bytes, 32), lei32(bytes, 36)};
  h.Bytes = le32(bytes, 48);
  h.Records = le32(bytes, 52);
  h.Handles = le16(bytes, 56);
  h.Device = {lei32(bytes, 72), lei32(bytes, 76)};
  h.Millimeters = {lei32(bytes, 80), lei32(bytes, 84)};
  const std::uint32_t descriptionAt = le32(bytes, 64);
  // The second extension is there only when the record reaches it and no
  // description starts inside it.
  if (size >= 108 && (descriptionAt == 0 || descriptionAt >= 108))
    h.Micrometers = {lei32(bytes, 100), lei32(bytes, 104)};
  // The declared file length must include at least the header record and, as checked next, may not
  // exceed the buffer. readEmfRecords cuts the buffer to this length, so any record crossing it
  // fails.
  if (h.Bytes < size || h.Bytes % 4 != 0) throw ImageError(msg::badMetafile("lunghezza dichiarata errata"));
  if (h.Bytes > bytes.size()) throw ImageError(msg::badMetafile("file troncato"));
  return h;
}

std::vector<EmfRecord> readEmfRecords(std::string_view bytes) {
  const EmfHeader header = readEmfHeader(bytes);
  const std::string_view file = bytes.substr(0, header.Bytes);
  std::vector<EmfRecord> records;
  std::uint64_t at = 0;
  while (true) {
    if (!fits(file, at, 8)) throw ImageError(msg::badMetafile("manca il record di fine"));
    const std::uint32_t type = le32(file, at);
    const std::uint32_t size = le32(file, at + 4);
    // A size under 8 could not hold its own type and size, and 0 would never advance at, so both
    // are rejected.
    if (size < 8 || size % 4 != 0) throw ImageError(msg::badMetafileRecord(at, "dimensione " + std::to_string(size)));
    if (!fits(file, at, size)) throw ImageError(msg::badMetafileRecord(at, "oltre la fine del file"));
    records.push_back({type, file.substr(at, size), at});
    at += size;
    // EOF is pushed before breaking, so it is the last element. Bytes after it within the declared
    // length are not read.
    if (type == emf::Eof) break;
  }
  return records;
}

std::optional<Rect> emfDrawingBounds(const EmfRecord& r) {
  using namespace emf;
  switch (r.Type) {
    case PolyBezier: case Polygon: case Polyline: case PolyBezierTo: case PolylineTo:
    case PolyPolyline: case PolyPolygon: case PolyBezier16: case Polygon16: case Polyline16:
    case PolyBezierTo16: case PolylineTo16: case PolyPolyline16: case PolyPolygon16: case PolyDraw16:
    case PolyDraw: case FillRgn: case FrameRgn: case InvertRgn: case PaintRgn: case BitBlt:
    case StretchBlt: case MaskBlt: case PlgBlt: case StretchDIBits: case ExtTextOutA:
    case ExtTextOutW: case PolyTextOutA: case PolyTextOutW:
      // 24 bytes cover the type, the size and the 16-byte rectangle at 8; shorter records give
      // nullopt instead of zeros.
      if (r.Size() < 24) return std::nullopt;
      return r.RectAt(8);
    case Ellipse: case emf::Rectangle: case RoundRect: case Arc: case Chord: case Pie: case ArcTo:
      if (r.Size() < 24) return std::nullopt;
      return boxToBounds(r);
    case SetPixelV: case ExtFloodFill: {
      if (r.Size() < 16) return std::nullopt;
      const Point p = r.PointAt(8);
      return Rect{p.X, p.Y, p.X, p.Y};
    }
    case AngleArc: {
      if (r.Size() < 20) return std::nullopt;
      const Point c = r.PointAt(8);
      // The radius is unsigned and widened to 64 bits, so centre plus radius cannot overflow
      // before clamping. A centre of 10,20 with radius 5 gives 5,15,15,25.
      const std::int64_t radius = r.U32(16);
      const auto clamp = [](std::int64_t v) {
        return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
      };
      return Rect{clamp(c.X - radius), clamp(c.Y - radius), clamp(c.X + radius), clamp(c.Y + radius)};
    }
    default:
      return std::nullopt;
  }
}

std::optional<EmfPolyShape> emfPolyShape(std::uint32_t type) {
  using namespace emf;
  switch (type) {
    case PolyBezier: return EmfPolyShape{false, true, false, false, false};
    case Polygon: return EmfPolyShape{false, false, false, true, false};
    case Polyline: return EmfPolyShape{false, false, false, false, false};
    case PolyBezierTo: return EmfPolyShape{false, true, true, false, false};
    case PolylineTo: return EmfPolyShape{false, false, true, false, false};
    case PolyPolyline: return EmfPolyShape{false, false, false, false, true};
    case PolyPolygon: return EmfPolyShape{false, false, false, true, true};
    case PolyBezier16: return EmfPolyShape{true, true, false, false, false};
    case Polygon16: return EmfPolyShape{true, false, false, true, false};
    case Polyline16: return EmfPolyShape{true, false, false, false, false};
    case PolyBezierTo16: return EmfPolyShape{true, true, true, false, false};
    case PolylineTo16: return EmfPolyShape{true, false, true, false, false};
    case PolyPolyline16: return EmfPolyShape{true, false, false, false, true};
    case PolyPolygon16: return EmfPolyShape{true, false, false, true, true};
    default: return std::nullopt;
  }
}

std::optional<std::vector<std::vector<Point>>> emfPolyFigures(const EmfRecord& r) {
  const std::optional<EmfPolyShape> shape = emfPolyShape(r.Type);
  if (!shape) return std::nullopt;
  // Bounds at 8, then (for the POLYPOLY forms) the figure count, then the
  // point count, the figures' counts and the points.
  const std::uint32_t figures = shape->Multi ? r.U32(24) : 1;
  const std::uint64_t countAt = shape->Multi ? 28 : 24;
  const std::uint64_t total = r.U32(countAt);
  const std::uint64_t countsAt = countAt + 4;
  const std::uint64_t pointsAt = countsAt + (shape->Multi ? 4ull * figures : 0);
  const std::uint64_t pointSize = shape->Small ? 4 : 8;
  if (r.Size() < countAt + 4 || !fits(r.Data, pointsAt, total * pointSize)) return std::nullopt;
  std::vector<std::vector<Point>> result(figures);
  std::uint64_t next = 0;
  for (std::uint32_t f = 0; f < figures; ++f) {
    const std::uint64_t n = shape->Multi ? r.U32(countsAt + 4ull * f) : total;
    // Counts summing past total give nullopt. Counts summing to less leave the trailing points
    // unused.
    if (n > total - next) return std::nullopt;
    result[f].reserve(n);
    for (std::uint64_t i = next; i < next + n; ++i) {
      const std::uint64_t at = pointsAt + pointSize * i;
      result[f].push_back(shape->Small ? Point{r.I16(at), r.I16(at + 2)} : r.PointAt(at));
    }
    next += n;
  }
  return result;
}

std::optional<EmfText> emfText(const EmfRecord& r) {
  // 76 bytes reach the end of the advance-offset field when a rectangle is present.
  if ((r.Type != emf::ExtTextOutA && r.Type != emf::ExtTextOutW) || r.Size() < 76) return std::nullopt;
  EmfText t;
  t.GraphicsMode = r.U32(24);
  t.Reference = r.PointAt(36);
  const std::uint32_t count = r.U32(44);
  const std::uint32_t stringAt = r.U32(48);
  t.Options = r.U32(52);
  const bool hasRect = !(t.Options & emf::EtoNoRect);
  // With EtoNoRect the 16-byte rectangle is absent, so the advance offset sits at 56 instead of 72
  // and Rectangle keeps its default.
  const std::uint64_t dxField = hasRect ? 72 : 56;
  if (hasRect) t.Rectangle = r.RectAt(56);
  const std::uint32_t dxAt = r.U32(dxField);
  const bool wide = r.Type == emf::ExtTextOutW;
  const std::uint64_t stringBytes = std::uint64_t{count} * (wide ? 2 : 1);
  if (count > 0 && !fits(r.Data, stringAt, stringBytes)) return std::nullopt;
  if (wide) {
    t.Text.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) t.Text[i] = static_cast<char16_t>(le16(r.Data, stringAt + 2ull * i));
  } else if (count > 0) {
    t.Text = toUtf16(r.Data.substr(stringAt, count));
  }
  if (dxAt != 0 && count > 0) {
    // With EtoPdy each entry is an 8-byte x,y pair; only the x advance of each pair is kept.
    const std::uint64_t step = (t.Options & emf::EtoPdy) ? 8 : 4;
    if (!fits(r.Data, dxAt, step * count)) return std::nullopt;
    t.Dx.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) t.Dx[i] = r.I32(dxAt + step * i);
  }
  return t;
}

EmfLogFont emfLogFont(const EmfRecord& r) {
  EmfLogFont f;
  f.Height = r.I32(12);
  f.Width = r.I32(16);
  f.Escapement = r.I32(20);
  f.Orientation = r.I32(24);
  f.Weight = r.I32(28);
  const auto byteAt = [&](std::size_t off) { return off < r.Data.size() ? static_cast<unsigned char>(r.Data[off]) : 0; };
  f.Italic = byteAt(32) != 0;
  f.Underline = byteAt(33) != 0;
  f.StrikeOut = byteAt(34) != 0;
  f.CharSet = byteAt(35);
  // The face name is at most 32 UTF-16 units at offset 40 and ends at the first zero unit.
  for (int i = 0; i < 32; ++i) {
    const auto c = static_cast<char16_t>(le16(r.Data, 40 + 2 * i));
    if (c == 0) break;
    f.FaceName.push_back(c);
  }
  return f;
}

void EmfObjectTracker::Apply(const EmfRecord& r) {
  using namespace emf;
  // Returns the table slot for a handle, growing the table so that any accepted index is valid.
  // Rejected indices give nullptr, and the record is then ignored.
  const auto slot = [&](std::uint32_t index) -> std::optional<Object>* {
    if (!isObjectIndex(index)) return nullptr;
    if (index >= m_objects.size()) m_objects.resize(index + 1);
    return &m_objects[index];
  };
  switch (r.Type) {
    case CreatePen:
    case ExtCreatePen:
      if (auto* s = slot(r.U32(8))) {
        // The width sits at 16 in CREATEPEN and at 32 in EXTCREATEPEN; a zero or negative width
        // counts as 1.
        const int width = r.Type == CreatePen ? r.I32(16) : r.I32(32);
        *s = Object{r.Type, std::max(1, width), {}};
      }
      break;
    case ExtCreateFontIndirectW:
      if (auto* s = slot(r.U32(8))) *s = Object{r.Type, 1, emfLogFont(r)};
      break;
    case CreateBrushIndirect:
    case CreateDIBPatternBrushPt:
    case CreateMonoBrush:
      if (auto* s = slot(r.U32(8))) *s = Object{r.Type, 1, {}};
      break;
    case SelectObject: {
      const std::uint32_t index = r.U32(8);
      // Selecting a stock pen or font returns that attribute to stock (-1); stock brushes and
      // palettes change nothing tracked.
      if (const auto stock = stockObject(index)) {
        if (stock->Kind == StockKind::Pen) m_state.Pen = -1;
        if (stock->Kind == StockKind::Font) m_state.Font = -1;
        break;
      }
      auto* s = slot(index);
      if (!s || !*s) break;
      // Selecting an empty slot or a brush leaves the tracked pen and font as they were.
      if ((*s)->Type == CreatePen || (*s)->Type == ExtCreatePen) m_state.Pen = static_cast<int>(index);
      if ((*s)->Type == ExtCreateFontIndirectW) m_state.Font = static_cast<int>(index);
      break;
    }
    case DeleteObject:
      // The selection index is kept, so PenWidth and Font then see the empty slot and fall back to
      // 1 and nullptr.
      if (auto* s = slot(r.U32(8))) s->reset();
      break;
    case SetTextColor:
      m_state.TextColor = r.U32(8) & 0xFFFFFF;
      break;
    case SaveDC:
      // Saves beyond kMaxSaveDepth are dropped, so a later RestoreDC counts only the kept entries.
      if (m_saved.size() < kMaxSaveDepth) m_saved.push_back(m_state);
      break;
    case RestoreDC:
      // Example with three saved states: RestoreDC -1 gives depth 2, restoring m_saved[2] and
      // shrinking the stack to two, so the restored entry is popped too. States hold slot indices,
      // so a restore selects whatever object occupies that slot now.
      if (const auto depth = restoredDepth(r.I32(8), m_saved.size())) {
        m_state = m_saved[*depth];
        m_saved.resize(*depth);
      }
      break;
    default:
      break;
  }
}

int EmfObjectTracker::PenWidth() const {
  if (m_state.Pen < 0 || m_state.Pen >= static_cast<int>(m_objects.size()) || !m_objects[m_state.Pen]) return 1;
  return m_objects[m_state.Pen]->PenWidth;
}

const EmfLogFont* EmfObjectTracker::Font() const {
  if (m_state.Font < 0 || m_state.Font >= static_cast<int>(m_objects.size()) || !m_objects[m_state.Font])
    return nullptr;
  return &m_objects[m_state.Font]->Font;
}

}  // namespace bevaro
