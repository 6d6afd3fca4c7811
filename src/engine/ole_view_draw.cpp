// How an OLE object puts its document on a page: at its natural size or
// stretched, with or without proportions, centred or not.
//
// The document is drawn as pixels rendered at twice the size it takes on the
// page, so that it stays sharp at 200 % zoom and in print previews, while a
// cap on the pixel count keeps a page-sized document from bloating the page.

#include <algorithm>
#include <cmath>

#include "document/document_rendering.h"
#include "engine/context.h"
#include "engine/design_font.h"
#include "engine/draw_messages.h"
#include "engine/ole_view.h"
#include "engine/report.h"
#include "engine/report_expansion.h"
#include "graphics/canvas.h"
#include "platform/variant.h"

namespace bevaro {

namespace {

constexpr double kOversampling = 2.0;
constexpr double kMaxRenderedPixels = 4.0e6;

/// The pixel size a document drawn into a target of width x height is rendered at.
Point renderSize(int width, int height) {
  double scale = kOversampling;
  const double pixels = scale * width * scale * height;
  if (pixels > kMaxRenderedPixels) scale *= std::sqrt(kMaxRenderedPixels / pixels);
  return {std::max(1, static_cast<int>(std::lround(width * scale))),
          std::max(1, static_cast<int>(std::lround(height * scale)))};
}

/// Rounds to the nearest integer, halves to even.
int roundToInt(double v) { return static_cast<int>(roundHalfEven(v)); }

}  // namespace

void TbvOLEView::Draw(bevaro::Canvas& canvas) {
  const bool printing = engine().OutputMode == kPrintOutput;
  if (printing && !Visible) return;
  StartDrawing(canvas);
  if (printing) {
    WorkMemo.Assign(Memo);
    if (TbvReport* report = Report ? Report : engine().CurReport)
      LoadBlobReference(*report, WorkMemo, *this);
  }
  CalcDrawRect();
  DrawBackground();

  if (OleContainer.HasObject()) {
    const Rect& d = DrawRect;
    Point size{d.Width(), d.Height()};
    if (!(Flags & pfStretched)) {
      size = NaturalSize();
    } else if (Flags & pfKeepAspect) {
      const Point natural = NaturalSize();
      if (natural.X > 0 && natural.Y > 0) {
        const double kx = static_cast<double>(d.Width()) / natural.X, ky = static_cast<double>(d.Height()) / natural.Y;
        if (kx > ky) size = {roundToInt(ky / kx * d.Width()), d.Height()};
        else size = {d.Width(), roundToInt(kx / ky * d.Height())};
      }
    }
    Point offset;
    if (Flags & pfCentered) offset = {(d.Width() + 1 - size.X) / 2, (d.Height() + 1 - size.Y) / 2};
    const Rect target{d.Left + offset.X, d.Top + offset.Y, d.Left + offset.X + size.X, d.Top + offset.Y + size.Y};
    if (!target.IsEmpty()) {
      const Point pixels = renderSize(size.X, size.Y);
      Bitmap page = renderFirstPage(OleContainer, pixels.X, pixels.Y);
      canvas.Save();
      canvas.IntersectClipRect({Left, Top, Left + Width + 1, Top + Height + 1});
      canvas.StretchMode = smHalftone;
      canvas.StretchDraw(target, page);
      canvas.Restore();
    }
  } else if (!printing) {
    canvas.Font = designCaptionFont();
    canvas.TextOut(Left + 2, Top + 2, msg::olePlaceholder);
  }

  DrawFrame();
  if (!Visible) DrawRedCross();
}

}  // namespace bevaro
