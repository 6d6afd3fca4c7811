// Metafiles in the forms other programs write them: 32-bit point records,
// window/viewport mappings, paths, thick and dashed pens, outlined fills,
// rotated text and bitmaps. Each is checked against geometry known beforehand,
// by probes on both sides of an edge and against the same drawing made
// directly with QPainter, at 100 % and 200 %. (Issue 11.)

#include <gtest/gtest.h>

#include <QPainter>
#include <QPainterPath>
#include <functional>

#include "graphics/emf_test_builder.h"
#include "render/emf_player.h"
#include "render/gui_application.h"
#include "render/render_support.h"

namespace bevaro {
namespace {

using test::EmfBuilder;
using test::xy16;
using Fields = std::vector<std::int64_t>;

constexpr std::int64_t kNullPen = emf::kStockFlag | emf::NullPen;
constexpr std::int64_t kBlackBrush = emf::kStockFlag | emf::BlackBrush;
constexpr std::int64_t kNullBrush = emf::kStockFlag | emf::NullBrush;
// Square-ended solid pens as drawing programs write them.
constexpr std::int64_t kFlatPen = emf::PsGeometric | emf::PsEndCapFlat | emf::PsJoinMiter;

/// EMR_EXTCREATEPEN fields: a geometric pen without pattern bitmap.
Fields extPen(int index, std::int64_t style, int width, std::uint32_t color, Fields dashes = {}) {
  Fields f{index, 0, 0, 0, 0, style, width, emf::BsSolid, color, 0, static_cast<std::int64_t>(dashes.size())};
  f.insert(f.end(), dashes.begin(), dashes.end());
  return f;
}

QImage playAt(const std::string& bytes, int width, int height, double zoom) {
  ensureGuiApplication();
  QImage image(qRound(width * zoom), qRound(height * zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  playMetafile(p, bytes, QRectF(0, 0, image.width(), image.height()));
  return image;
}

/// The output pixel whose centre lies in picture pixel (x, y) at a zoom.
QRgb at(const QImage& image, double zoom, int x, int y) {
  return image.pixel(static_cast<int>((x + 0.5) * zoom), static_cast<int>((y + 0.5) * zoom));
}

bool dark(QRgb p) { return qRed(p) < 64 && qGreen(p) < 64 && qBlue(p) < 64; }
bool white(QRgb p) { return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240; }

/// Probes the band x 10..109, y 5..14 of a 120 x 20 picture on both sides of every edge.
void expectBand(const QImage& s, double zoom) {
  for (int x : {10, 60, 109}) {
    EXPECT_TRUE(dark(at(s, zoom, x, 5))) << x << ",5 top row inside";
    EXPECT_TRUE(dark(at(s, zoom, x, 14))) << x << ",14 bottom row inside";
    EXPECT_TRUE(white(at(s, zoom, x, 4))) << x << ",4 above";
    EXPECT_TRUE(white(at(s, zoom, x, 15))) << x << ",15 below";
  }
  for (int y : {5, 10, 14}) {
    EXPECT_TRUE(dark(at(s, zoom, 10, y))) << "10," << y << " first column";
    EXPECT_TRUE(dark(at(s, zoom, 109, y))) << "109," << y << " last column";
    EXPECT_TRUE(white(at(s, zoom, 9, y))) << "9," << y << " left of it";
    EXPECT_TRUE(white(at(s, zoom, 110, y))) << "110," << y << " right of it";
  }
}

// ---- Every point-list record, both widths, inside and outside a path ----

struct PointCase {
  const char* Name;
  std::uint32_t Type;
  Fields Points;      // after the bounds: counts and points
  bool Closed;        // filled with the brush, else stroked with a 10-unit pen along y = 10
  bool FromPosition;  // starts at (10, 10), set by MOVETOEX
};

const PointCase kPointCases[] = {
    {"Polygon", emf::Polygon, {4, 10, 5, 110, 5, 110, 15, 10, 15}, true, false},
    {"Polygon16", emf::Polygon16, {4, xy16(10, 5), xy16(110, 5), xy16(110, 15), xy16(10, 15)}, true, false},
    {"PolyPolygon", emf::PolyPolygon,
     {2, 8, 4, 4, 10, 5, 60, 5, 60, 15, 10, 15, 60, 5, 110, 5, 110, 15, 60, 15}, true, false},
    {"PolyPolygon16", emf::PolyPolygon16,
     {2, 8, 4, 4, xy16(10, 5), xy16(60, 5), xy16(60, 15), xy16(10, 15), xy16(60, 5), xy16(110, 5),
      xy16(110, 15), xy16(60, 15)},
     true, false},
    {"Polyline", emf::Polyline, {2, 10, 10, 110, 10}, false, false},
    {"Polyline16", emf::Polyline16, {2, xy16(10, 10), xy16(110, 10)}, false, false},
    {"PolylineTo", emf::PolylineTo, {2, 60, 10, 110, 10}, false, true},
    {"PolylineTo16", emf::PolylineTo16, {2, xy16(60, 10), xy16(110, 10)}, false, true},
    {"PolyBezier", emf::PolyBezier, {4, 10, 10, 40, 10, 80, 10, 110, 10}, false, false},
    {"PolyBezier16", emf::PolyBezier16, {4, xy16(10, 10), xy16(40, 10), xy16(80, 10), xy16(110, 10)}, false,
     false},
    {"PolyBezierTo", emf::PolyBezierTo, {3, 40, 10, 80, 10, 110, 10}, false, true},
    {"PolyBezierTo16", emf::PolyBezierTo16, {3, xy16(40, 10), xy16(80, 10), xy16(110, 10)}, false, true},
    {"PolyPolyline", emf::PolyPolyline, {2, 4, 2, 2, 10, 10, 60, 10, 60, 10, 110, 10}, false, false},
    {"PolyPolyline16", emf::PolyPolyline16, {2, 4, 2, 2, xy16(10, 10), xy16(60, 10), xy16(60, 10), xy16(110, 10)},
     false, false},
};

using PointParams = std::tuple<PointCase, bool, double>;  // case, inside a path, zoom
class PointRecord : public testing::TestWithParam<PointParams> {};

TEST_P(PointRecord, DrawsExactlyItsBand) {
  const auto& [c, inPath, zoom] = GetParam();
  EmfBuilder b(120, 20);
  b.Add(emf::ExtCreatePen, extPen(1, kFlatPen, 10, 0x000000));
  if (c.Closed) b.Add(emf::SelectObject, {kNullPen}).Add(emf::SelectObject, {kBlackBrush});
  else b.Add(emf::SelectObject, {1});
  if (inPath) b.Add(emf::BeginPath, {});
  if (c.FromPosition) b.Add(emf::MoveToEx, {10, 10});
  Fields record{10, 5, 109, 14};  // bounds
  record.insert(record.end(), c.Points.begin(), c.Points.end());
  b.Add(c.Type, record);
  if (inPath) b.Add(emf::EndPath, {}).Add(c.Closed ? emf::FillPath : emf::StrokePath, {});
  expectBand(playAt(b.Bytes(), 120, 20, zoom), zoom);
}

INSTANTIATE_TEST_SUITE_P(AllForms, PointRecord,
                         testing::Combine(testing::ValuesIn(kPointCases), testing::Bool(), testing::Values(1.0, 2.0)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) ? "InPath" : "") +
                                  (std::get<2>(info.param) == 1.0 ? "At100" : "At200");
                         });

TEST(PointRecord, LinesInsideAPathJoinIntoOneFigure) {
  // MOVETO, LINETO, POLYLINETO, POLYBEZIERTO (a straight curve), CLOSEFIGURE:
  // one closed outline, filled as one shape.
  const std::string bytes = EmfBuilder(120, 20)
                                .Add(emf::SelectObject, {kNullPen})
                                .Add(emf::SelectObject, {kBlackBrush})
                                .Add(emf::BeginPath, {})
                                .Add(emf::MoveToEx, {10, 5})
                                .Add(emf::LineTo, {110, 5})
                                .Add(emf::PolylineTo, {0, 0, 0, 0, 1, 110, 15})
                                .Add(emf::PolyBezierTo16, {0, 0, 0, 0, 3, xy16(80, 15), xy16(40, 15), xy16(10, 15)})
                                .Add(emf::CloseFigure, {})
                                .Add(emf::EndPath, {})
                                .Add(emf::FillPath, {})
                                .Bytes();
  for (double zoom : {1.0, 2.0}) expectBand(playAt(bytes, 120, 20, zoom), zoom);
}

TEST(PointRecord, DrawingAfterEndPathIsNotPartOfThePath) {
  const std::string bytes = EmfBuilder(120, 20)
                                .Add(emf::SelectObject, {kNullPen})
                                .Add(emf::SelectObject, {kBlackBrush})
                                .Add(emf::BeginPath, {})
                                .Add(emf::Polygon, {0, 0, 0, 0, 4, 10, 5, 110, 5, 110, 15, 10, 15})
                                .Add(emf::EndPath, {})
                                .Add(emf::SelectObject, {kNullBrush})
                                .Add(emf::Polygon, {0, 0, 0, 0, 3, 0, 0, 5, 0, 5, 5})  // drawn now, with no brush
                                .Add(emf::SelectObject, {kBlackBrush})
                                .Add(emf::FillPath, {})
                                .Bytes();
  const QImage s = playAt(bytes, 120, 20, 1.0);
  expectBand(s, 1.0);
  EXPECT_TRUE(white(s.pixel(2, 1)));  // the triangle was not filled with the path
}

// ---- Mapping modes as GDI applies them ----

struct MappingCase {
  const char* Name;
  Fields Mapping;  // record type and two fields (the second 0 for SETMAPMODE), flattened
  Fields Corners;  // the band's corners in logical units: left, top, right, bottom
};

EmfBuilder& addMapping(EmfBuilder& b, const Fields& m) {
  for (std::size_t i = 0; i < m.size(); i += 3) {
    const auto type = static_cast<std::uint32_t>(m[i]);
    if (type == emf::SetMapMode) b.Add(type, {m[i + 1]});
    else b.Add(type, {m[i + 1], m[i + 2]});
  }
  return b;
}

const MappingCase kMappings[] = {
    // Origins apply in MM_TEXT; extents are fixed there, so these are ignored.
    {"TextWithOrigins",
     {emf::SetWindowOrgEx, 100, 50, emf::SetViewportOrgEx, 10, 5, emf::SetWindowExtEx, 1000, 1000,
      emf::SetViewportExtEx, 10, 10},
     {100, 50, 200, 60}},
    // A y axis turned upwards by a negative extent.
    {"AnisotropicFlipped",
     {emf::SetMapMode, emf::MmAnisotropic, 0, emf::SetWindowOrgEx, 1000, 0, emf::SetWindowExtEx, 1000, -100,
      emf::SetViewportOrgEx, 10, 15, emf::SetViewportExtEx, 100, 10},
     {1000, 0, 2000, 100}},
    // Unequal extents: the smaller scale (0.1) serves both axes.
    {"IsotropicTakesTheSmallerScale",
     {emf::SetMapMode, emf::MmIsotropic, 0, emf::SetWindowExtEx, 1000, 1000, emf::SetViewportExtEx, 100, 400},
     {100, 50, 1100, 150}},
    // 15 twips to a pixel at 96 per inch, y upwards.
    {"Twips", {emf::SetMapMode, emf::MmTwips, 0}, {150, -75, 1650, -225}},
    // ANISOTROPIC keeps the extents of the mode before it.
    {"AnisotropicKeepsTheTwipsExtents", {emf::SetMapMode, emf::MmTwips, 0, emf::SetMapMode, emf::MmAnisotropic, 0},
     {150, -75, 1650, -225}},
    // An extent of 0 is refused and the one before stays.
    {"ZeroExtentIgnored",
     {emf::SetMapMode, emf::MmAnisotropic, 0, emf::SetWindowExtEx, 10, 10, emf::SetViewportExtEx, 100, 100,
      emf::SetViewportOrgEx, 0, 5, emf::SetWindowExtEx, 0, 5},
     {1, 0, 11, 1}},
};

using MappingParams = std::tuple<MappingCase, double>;
class MappingMode : public testing::TestWithParam<MappingParams> {};

TEST_P(MappingMode, PutsTheBandWhereGdiDoes) {
  const auto& [c, zoom] = GetParam();
  EmfBuilder b(120, 20);
  addMapping(b, c.Mapping);
  const auto [l, t, r, bottom] = std::tuple{c.Corners[0], c.Corners[1], c.Corners[2], c.Corners[3]};
  b.Add(emf::SelectObject, {kNullPen})
      .Add(emf::SelectObject, {kBlackBrush})
      .Add(emf::Polygon, {0, 0, 0, 0, 4, l, t, r, t, r, bottom, l, bottom});
  expectBand(playAt(b.Bytes(), 120, 20, zoom), zoom);
}

INSTANTIATE_TEST_SUITE_P(Modes, MappingMode, testing::Combine(testing::ValuesIn(kMappings), testing::Values(1.0, 2.0)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).Name) +
                                  (std::get<1>(info.param) == 1.0 ? "At100" : "At200");
                         });

// ---- Mix modes ----

struct MixCase {
  std::uint32_t Mode;
  QRgb OverBlack, OverWhite;  // a red fill where black was drawn before, and where the page was white
};

class MixMode : public testing::TestWithParam<MixCase> {};

TEST_P(MixMode, CombinesTheFillWithWhatIsThere) {
  const MixCase c = GetParam();
  const std::string bytes = EmfBuilder(40, 20)
                                .Add(emf::SelectObject, {kNullPen})
                                .Add(emf::SelectObject, {kBlackBrush})
                                .Add(emf::Polygon, {0, 0, 0, 0, 4, 0, 0, 20, 0, 20, 20, 0, 20})
                                .Add(emf::CreateBrushIndirect, {1, emf::BsSolid, 0x0000FF, 0})
                                .Add(emf::SelectObject, {1})
                                .Add(emf::SetRop2, {c.Mode})
                                .Add(emf::Polygon, {0, 0, 0, 0, 4, 10, 5, 30, 5, 30, 15, 10, 15})
                                .Bytes();
  const QImage s = playAt(bytes, 40, 20, 1.0);
  EXPECT_EQ(s.pixel(15, 10), c.OverBlack);
  EXPECT_EQ(s.pixel(25, 10), c.OverWhite);
  EXPECT_EQ(s.pixel(5, 10), 0xFF000000u);   // outside the fill: as before
  EXPECT_EQ(s.pixel(35, 10), 0xFFFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Rop2, MixMode,
                         testing::Values(MixCase{emf::R2CopyPen, 0xFFFF0000, 0xFFFF0000},
                                         MixCase{emf::R2Nop, 0xFF000000, 0xFFFFFFFF},
                                         MixCase{emf::R2White, 0xFFFFFFFF, 0xFFFFFFFF},
                                         MixCase{emf::R2Black, 0xFF000000, 0xFF000000},
                                         MixCase{emf::R2Not, 0xFFFFFFFF, 0xFF000000},
                                         MixCase{emf::R2NotCopyPen, 0xFF00FFFF, 0xFF00FFFF}));

// ---- A drawing as a drawing program exports it ----

// 200 x 100 pixels; logical units of 0.05 pixel from (1000, 2000).
std::string exportedDrawing() {
  EmfBuilder b(200, 100);
  b.Add(emf::SetMapMode, {emf::MmAnisotropic})
      .Add(emf::SetWindowOrgEx, {1000, 2000})
      .Add(emf::SetWindowExtEx, {4000, 2000})
      .Add(emf::SetViewportOrgEx, {0, 0})
      .Add(emf::SetViewportExtEx, {200, 100})
      .Add(emf::SetBkMode, {emf::Transparent})
      // A red rectangle outlined by a blue pen 2 pixels wide: device (20, 20)-(100, 60).
      .Add(emf::CreateBrushIndirect, {1, emf::BsSolid, 0x0000FF, 0})
      .Add(emf::ExtCreatePen, extPen(2, kFlatPen, 40, 0xFF0000))
      .Add(emf::SelectObject, {1})
      .Add(emf::SelectObject, {2})
      .Add(emf::Polygon, {19, 19, 101, 61, 4, 1400, 2400, 3000, 2400, 3000, 3200, 1400, 3200})
      // A thick black line, 6 pixels, square ends cut flat: device y 20, x 120..180.
      .Add(emf::ExtCreatePen, extPen(3, kFlatPen, 120, 0x000000))
      .Add(emf::SelectObject, {3})
      .Add(emf::DeleteObject, {2})
      .Add(emf::Polyline, {117, 17, 183, 23, 2, 3400, 2400, 4600, 2400})
      // A dashed line 2 pixels wide: dashes of 6, gaps of 2, at device y 40.
      .Add(emf::ExtCreatePen, extPen(2, kFlatPen | emf::PsDash, 40, 0x000000))
      .Add(emf::SelectObject, {2})
      .Add(emf::MoveToEx, {3400, 2800})
      .Add(emf::LineTo, {4600, 2800})
      // A filled and outlined path: device (20, 70)-(100, 90), a curve on top.
      .Add(emf::SelectObject, {3})
      .Add(emf::BeginPath, {})
      .Add(emf::MoveToEx, {1400, 3600})
      .Add(emf::PolyBezierTo, {0, 0, 0, 0, 3, 1800, 3200, 2600, 3200, 3000, 3600})
      .Add(emf::PolylineTo, {0, 0, 0, 0, 2, 3000, 3800, 1400, 3800})
      .Add(emf::CloseFigure, {})
      .Add(emf::EndPath, {})
      .Add(emf::StrokeAndFillPath, {})
      .Add(emf::SelectObject, {emf::kStockFlag | emf::BlackPen})
      .Add(emf::SelectObject, {emf::kStockFlag | emf::WhiteBrush})
      .Add(emf::DeleteObject, {1})
      .Add(emf::DeleteObject, {2})
      .Add(emf::DeleteObject, {3});
  return b.Bytes();
}

/// The same drawing made directly with QPainter in device pixels.
QImage expectedDrawing(double zoom) {
  QImage image(qRound(200 * zoom), qRound(100 * zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(zoom, zoom);
  QPen pen(Qt::blue, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
  p.setBrush(Qt::red);
  p.drawRect(QRectF(20, 20, 80, 40));
  pen = QPen(Qt::black, 6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  p.setPen(pen);
  p.drawLine(QPointF(120, 20), QPointF(180, 20));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  for (double x = 120; x < 180; x += 8) p.drawRect(QRectF(x, 39, std::min(6.0, 180 - x), 2));
  QPainterPath path(QPointF(20, 80));
  path.cubicTo(QPointF(40, 60), QPointF(80, 60), QPointF(100, 80));
  path.lineTo(100, 90);
  path.lineTo(20, 90);
  path.closeSubpath();
  p.setPen(QPen(Qt::black, 6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  p.setBrush(Qt::red);
  p.drawPath(path);
  return image;
}

/// The share of pixels whose channels differ by more than a quarter of their range.
double differingShare(const QImage& a, const QImage& b) {
  int differing = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      differing += std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
                   std::abs(qBlue(p) - qBlue(q)) > 64;
    }
  return double(differing) / (a.width() * a.height());
}

class ExportedDrawing : public testing::TestWithParam<double> {};

TEST_P(ExportedDrawing, MatchesTheSameDrawingMadeDirectly) {
  const double zoom = GetParam();
  const QImage ours = playAt(exportedDrawing(), 200, 100, zoom);
  const QImage expected = expectedDrawing(zoom);
  // Antialiased edges may differ; a shape out of place or of another width would not.
  EXPECT_LT(differingShare(ours, expected), 0.005);

  const QRgb red = 0xFFFF0000, blue = 0xFF0000FF;
  EXPECT_EQ(at(ours, zoom, 60, 40), red);         // the fill
  EXPECT_EQ(at(ours, zoom, 20, 40), blue);        // the outline, on the edge...
  EXPECT_EQ(at(ours, zoom, 18, 40), 0xFFFFFFFF);  // ...and no further
  EXPECT_EQ(at(ours, zoom, 21, 40), red);
  for (int x : {121, 150, 178}) {  // as thick at both ends as in the middle
    EXPECT_TRUE(dark(at(ours, zoom, x, 17))) << x;
    EXPECT_TRUE(dark(at(ours, zoom, x, 22))) << x;
    EXPECT_TRUE(white(at(ours, zoom, x, 24))) << x;
  }
  EXPECT_TRUE(dark(at(ours, zoom, 123, 40)));  // first dash
  EXPECT_TRUE(white(at(ours, zoom, 127, 40)));  // first gap
  EXPECT_TRUE(dark(at(ours, zoom, 131, 40)));  // second dash
  EXPECT_EQ(at(ours, zoom, 60, 82), red);      // the path's inside
  EXPECT_TRUE(dark(at(ours, zoom, 60, 90)));   // its outline along the bottom
}

INSTANTIATE_TEST_SUITE_P(Zooms, ExportedDrawing, testing::Values(1.0, 2.0));

// ---- Rotated text and a bitmap ----

std::vector<std::int64_t> textW(const std::u16string& text, int x, int y, int advance) {
  Fields f{0, 0, -1, -1, 1, 0, 0, x, y, static_cast<std::int64_t>(text.size()), 76, 0, 0, 0, -1, -1};
  const std::int64_t stringWords = (static_cast<std::int64_t>(text.size()) + 1) / 2;
  f.push_back(76 + 4 * stringWords);  // advances after the string
  std::u16string padded = text;
  padded.resize(2 * stringWords, u'\0');
  for (std::size_t i = 0; i < padded.size(); i += 2) f.push_back(padded[i] | (std::int64_t{padded[i + 1]} << 16));
  for (std::size_t i = 0; i < text.size(); ++i) f.push_back(advance);
  return f;
}

TEST(ForeignText, RotatedTextRunsUpFromItsReferencePoint) {
  // Escapement 900 with TA_BASELINE: the text reads bottom to top, its glyphs
  // standing to the left of the reference point's vertical.
  for (double zoom : {1.0, 2.0}) {
    const std::string bytes = EmfBuilder(100, 200)
                                  .Add(emf::ExtCreateFontIndirectW, test::fontFields(1, -20, 900, u"Arial"))
                                  .Add(emf::SelectObject, {1})
                                  .Add(emf::SetBkMode, {emf::Transparent})
                                  .Add(emf::SetTextAlign, {emf::TaBaseline})
                                  .Add(emf::ExtTextOutW, textW(u"HHHHHHHH", 60, 180, 14))
                                  .Bytes();
    const QImage s = playAt(bytes, 100, 200, zoom);
    const QRect ink = test::inkBox(s);
    ASSERT_FALSE(ink.isNull());
    // Eight advances of 14 run from y 180 up to y 68; capitals stand about 14 high.
    EXPECT_NEAR(ink.bottom() / zoom, 180, 2.5);
    EXPECT_NEAR(ink.top() / zoom, 180 - 7 * 14 - 12, 3);
    EXPECT_NEAR(ink.right() / zoom, 60, 1.5);
    EXPECT_NEAR(ink.left() / zoom, 60 - 14.5, 2);
  }
}

TEST(ForeignBitmap, StretchedBitmapFillsItsQuadrants) {
  // A 2 x 2 bitmap, 24 bits, bottom-up: red and green above blue and white; stretched
  // to 40 x 40 at (30, 10) through a mapping of 0.5 pixel per unit.
  const Fields bitmapInfo{40, 2, 2, 0x00180001, 0, 16, 3780, 3780, 0, 0};  // header; 1 plane, 24 bits
  Fields record{0, 0, 0, 0, 60, 20, 0, 0, 2, 2, 80, 40, 120, 16, 0, emf::SrcCopy, 80, 80};
  record.insert(record.end(), bitmapInfo.begin(), bitmapInfo.end());
  // Bottom row: blue (FF 00 00), white (FF FF FF), 2 bytes of padding.
  // Top row: red (00 00 FF), green (00 FF 00), 2 bytes of padding.
  record.push_back(0xFF0000FF);  // B G R of blue, then B of white
  record.push_back(0x0000FFFF);  // G R of white, padding
  record.push_back(0x00FF0000);  // B G R of red, then B of green
  record.push_back(0x000000FF);  // G R of green, padding
  const std::string bytes = EmfBuilder(100, 60)
                                .Add(emf::SetMapMode, {emf::MmAnisotropic})
                                .Add(emf::SetWindowExtEx, {2, 2})
                                .Add(emf::SetViewportExtEx, {1, 1})
                                .Add(emf::SetStretchBltMode, {emf::ColorOnColor})
                                .Add(emf::StretchDIBits, record)
                                .Bytes();
  for (double zoom : {1.0, 2.0}) {
    const QImage s = playAt(bytes, 100, 60, zoom);
    EXPECT_EQ(at(s, zoom, 35, 15), 0xFFFF0000u);  // top left: red
    EXPECT_EQ(at(s, zoom, 65, 15), 0xFF00FF00u);  // top right: green
    EXPECT_EQ(at(s, zoom, 35, 45), 0xFF0000FFu);  // bottom left: blue
    EXPECT_EQ(at(s, zoom, 65, 45), 0xFFFFFFFFu);  // bottom right: white
    EXPECT_EQ(at(s, zoom, 30, 10), 0xFFFF0000u);  // the first pixel is the picture's...
    EXPECT_EQ(at(s, zoom, 29, 10), 0xFFFFFFFFu);  // ...and the one before is not
    EXPECT_EQ(at(s, zoom, 69, 49), 0xFFFFFFFFu);
    EXPECT_TRUE(white(at(s, zoom, 70, 30)));
    EXPECT_TRUE(white(at(s, zoom, 50, 50)));
  }
}

}  // namespace
}  // namespace bevaro
