/*
 * Common behaviour of template page objects. Assign copies the shared fields and takes the
 * source's name only when FindObject finds no other object holding it. CalcDrawRect derives
 * DrawRect and the gaps from the frame width, and DrawBackground uses that rectangle for design
 * output. StartDrawing must set Canvas before the drawing methods paint anything. LoadFromStream
 * reads the common record and rescales the geometry of older templates.
 */
#include "engine/view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/band_view.h"
#include "engine/context.h"
#include "engine/object_names.h"
#include "engine/report.h"
#include "engine/template_records.h"
#include "graphics/canvas.h"
#include "platform/locale.h"
#include "platform/stream.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// Templates before version 24 were laid out at 1088 units where later ones use 1123.
constexpr int kFirstUnscaledVersion = 24;

// Halves go to even; a value that would leave the 32-bit range stays at its edge.
int scaleOldUnits(int v) {
  // Example: 1088 scales to exactly 1123, and 100 gives 103.21, which rounds to 103.
  double scaled = std::nearbyint(v * 1123.0 / 1088.0);
  return static_cast<int>(std::clamp(scaled, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

std::int32_t defaultFormatCode() {
  // The separator is read as an unsigned char, so a byte above 127 yields a code from 640 to 767
  // instead of one below 512.
  return 512 + static_cast<unsigned char>(formatSettings().DecimalSeparator);
}

TbvView::TbvView(TbvReport* report) : Report(report), Format(defaultFormatCode()) {}

TbvView::~TbvView() {
  // A data band frees the data source the template created for it.
  if (!engine().CurReport || Kind != okBand || !isDataBandType(FrameFlags & 0xFF)) return;
  int index;
  if (!engine().CurReport->Datasets.Find(AuxText, index)) return;
  TbvDataset* ds = engine().CurReport->Datasets.Objects(index);
  if (ds->Owner())
    engine().CurReport->Datasets.Delete(index);
  else
    engine().CurReport->FreeLoadedDataset(ds);
}

void TbvView::AssignFreeName(const std::string& base) {
  // The report's shared naming index is used when present; otherwise a temporary ObjectNameIndex
  // is built just for this lookup.
  if (Report && Report->NamingIndex) {
    Name = Report->NamingIndex->FreeName(base);
    return;
  }
  Name = ObjectNameIndex(Report, this).FreeName(base);
}

TbvView* FindObject(const TbvReport* report, const std::string& name, const TbvView* except) {
  if (!report) return nullptr;
  // Names are compared after upperAscii, so "memo1" matches "Memo1"; only the objects on the
  // report's pages are searched.
  std::string wanted = upperAscii(name);
  for (int p = 0; p < report->Pages.Count(); ++p)
    for (const auto& v : report->Pages.Pages(p).Objects)
      if (v.get() != except && upperAscii(v->Name) == wanted) return v.get();
  return nullptr;
}

void TbvView::Assign(const TbvView& source) {
  Kind = source.Kind;
  Selected = source.Selected;
  Left = source.Left;
  Top = source.Top;
  Width = source.Width;
  Height = source.Height;
  Flags = source.Flags;
  FrameFlags = source.FrameFlags;
  FrameWidth = source.FrameWidth;
  FrameColor = source.FrameColor;
  ReservedWord = source.ReservedWord;
  FillColor = source.FillColor;
  Format = source.Format;
  AuxText = source.AuxText;
  Memo.Assign(source.Memo);
  Visible = source.Visible;
  // Passing this as except lets the object take a name it already holds. If another object holds
  // the name, this object keeps its own.
  if (!FindObject(Report, source.Name, this)) Name = source.Name;
}

void TbvView::CalcDrawRect() {
  int w = FrameWidth;
  // For FrameWidth 3, inner = 1, outer = 1, GapX = 3 and GapY = 1; for width 4, inner = 1, outer =
  // 2, GapX = 4 and GapY = 2.
  int inner = (w - 1) / 2, outer = w / 2;
  GapX = outer + 2;
  GapY = outer / 2 + 1;
  // 64-bit sums keep Left + Width from overflowing before saturated brings them back into range.
  std::int64_t l = Left, t = Top, r = std::int64_t{Left} + Width, b = std::int64_t{Top} + Height;
  if (FrameFlags & frRight) r -= outer;
  if (FrameFlags & frBottom) b -= outer;
  if (FrameFlags & frLeft) l += inner;
  if (FrameFlags & frTop) t += inner;
  DrawRect = {saturated(l), saturated(t), saturated(r + 1), saturated(b + 1)};
}

void TbvView::StartDrawing(bevaro::Canvas& canvas) {
  Canvas = &canvas;
  engine().CurView = this;
}

void TbvView::DrawBackground() {
  if (engine().FirstPass || !Canvas) return;
  // Print output skips an unfilled object, while design output paints it white.
  if (engine().OutputMode == kPrintOutput && FillColor == clNone) return;
  Color color = FillColor;
  if (engine().OutputMode == kDesignOutput && FillColor == clNone) color = clWhite;
  Canvas->Brush.Color = color;
  Canvas->Brush.Style = bsSolid;
  // Design output fills the frame-inset DrawRect, so CalcDrawRect must already have run; other
  // outputs fill the full outline.
  if (engine().OutputMode == kDesignOutput)
    Canvas->FillRect(DrawRect);
  else Canvas->FillRect(outline());
}

void TbvView::DrawFrame() {
  if (engine().FirstPass || !Canvas) return;
  int bits = FrameFlags & frAll;
  if (engine().OutputMode == kPrintOutput && bits == 0) return;
  auto& c = *Canvas;
  c.Pen.Width = FrameWidth;
  c.Pen.Color = FrameColor;
  c.Pen.Style = psSolid;
  c.Brush.Style = bsClear;
  const std::int64_t x = Left, y = Top, w = Width, h = Height;
  auto line = [&c](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
    c.MoveTo(saturated(x1), saturated(y1));
    c.LineTo(saturated(x2), saturated(y2));
  };
  if (bits == 0) {
    // Corner marks show where a frameless object lies on a design view.
    c.Pen.Color = clBlack;
    c.Pen.Width = 1;
    line(x, y + 3, x, y);
    line(x, y, x + 4, y);
    line(x, y + h - 4, x, y + h - 1);
    line(x, y + h - 1, x + 4, y + h - 1);
    line(x + w - 4, y, x + w - 1, y);
    line(x + w - 1, y, x + w - 1, y + 4);
    line(x + w - 4, y + h - 1, x + w - 1, y + h - 1);
    line(x + w - 1, y + h - 1, x + w - 1, y + h - 5);
    return;
  }
  if (bits == frAll) {
    // A full frame is a single Rectangle drawn with a clear brush; the +1 reaches the same far
    // edges, x + w and y + h, that the single lines reach.
    c.Rectangle(saturated(x), saturated(y), saturated(x + w + 1), saturated(y + h + 1));
    return;
  }
  if (bits & frRight) line(x + w, y, x + w, y + h);
  if (bits & frLeft) line(x, y, x, y + h);
  if (bits & frBottom) line(x, y + h, x + w, y + h);
  if (bits & frTop) line(x, y, x + w, y);
}

void TbvView::DrawRedCross() {
  if (!Canvas) return;
  auto& c = *Canvas;
  c.Pen.Color = clRed;
  c.Pen.Width = 2;
  c.Pen.Style = psSolid;
  const Rect r = outline();
  c.MoveTo(r.Left, r.Top);
  c.LineTo(r.Right, r.Bottom);
  c.MoveTo(r.Right, r.Top);
  c.LineTo(r.Left, r.Bottom);
}

ClipArea TbvView::ClipRegion(bool grow) const {
  // For FrameWidth 3, each framed side widens the area by 1; for width 4, the left and top widen
  // by 2 and the right and bottom by 1.
  const std::int64_t half = static_cast<unsigned>(FrameWidth) / 2;
  const std::int64_t halfBelow = (static_cast<unsigned>(FrameWidth) - 1u) / 2;
  std::int64_t l = Left - ((FrameFlags & frLeft) ? half : 0);
  std::int64_t t = Top - ((FrameFlags & frTop) ? half : 0);
  std::int64_t r = std::int64_t{Left} + Width + 1 + ((FrameFlags & frRight) ? halfBelow : 0);
  std::int64_t b = std::int64_t{Top} + Height + 1 + ((FrameFlags & frBottom) ? halfBelow : 0);
  if (grow) {
    l -= 10;
    t -= 10;
    r += 10;
    b += 10;
  }
  return {Rect{saturated(l), saturated(t), saturated(r), saturated(b)}};
}

void TbvView::LoadFromStream(Stream& s) {
  readRecord(commonRecord(), *this, s, engine().TemplateVersion);
  // Only the four geometry fields are rescaled; the frame width and other fields keep their stored
  // values.
  if (engine().TemplateVersion < kFirstUnscaledVersion) {
    Left = scaleOldUnits(Left);
    Top = scaleOldUnits(Top);
    Width = scaleOldUnits(Width);
    Height = scaleOldUnits(Height);
  }
}

// The current layout is always written, so an older template that was loaded is saved with its
// rescaled geometry.
void TbvView::SaveToStream(Stream& s) const { writeRecord(commonRecord(), *this, s, kCurrentTemplateVersion); }

}  // namespace bevaro
