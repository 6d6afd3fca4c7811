// How a picture object places its image: stretched into its rectangle (keeping
// the proportions or not, centred or not) or at its natural size, clipped.
//
// The graphic draws itself straight into the target rectangle rather than
// through a work bitmap of its natural size: a metafile stays vector and an
// icon keeps its transparency, and a bitmap lands the same either way.

#include <cmath>

#include "engine/context.h"
#include "engine/design_font.h"
#include "engine/draw_messages.h"
#include "engine/picture_view.h"
#include "engine/report.h"
#include "engine/report_expansion.h"
#include "graphics/canvas.h"
#include "platform/variant.h"

namespace bevaro {

namespace {

/// Rounds to the nearest integer, halves to even.
int roundToInt(double v) { return static_cast<int>(roundHalfEven(v)); }

/// Where a stretched image of width x height goes in the drawing rectangle d.
Rect stretchedTarget(const Rect& d, int objectWidth, int objectHeight, int width, int height, std::uint16_t flags) {
  Rect r = d;
  if (!(flags & pfKeepAspect)) return r;
  const double kx = static_cast<double>(objectWidth) / width, ky = static_cast<double>(objectHeight) / height;
  if (kx >= ky) r.Right = d.Left + roundToInt(width * ky);
  else r.Bottom = d.Top + roundToInt(height * kx);
  if (flags & pfCentered) {
    const int dx = (d.Width() - r.Width()) / 2, dy = (d.Height() - r.Height()) / 2;
    r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  }
  return r;
}

}  // namespace

void TbvPictureView::Draw(bevaro::Canvas& canvas) {
  const bool printing = engine().OutputMode == kPrintOutput;
  if (printing && !Visible) return;
  StartDrawing(canvas);
  engine().ScratchList.Assign(Memo);
  const bevaro::Picture* image = &Picture;
  TbvReport* report = Report ? Report : engine().CurReport;
  if (printing && report && report->HasBlobFields) {
    BlobLoaded = false;
    LoadBlobReference(*report, engine().ScratchList, *this);
    if (BlobLoaded) image = &BlobPicture;
  }
  CalcDrawRect();
  DrawBackground();

  const Graphic* graphic = image->GetGraphic();
  if (!graphic || graphic->Empty()) {
    if (!printing) {
      canvas.Font = designCaptionFont();
      canvas.TextRect(DrawRect, Left + 2, Top + 2, msg::picturePlaceholder);
    }
  } else if (Flags & pfStretched) {
    canvas.StretchMode = smHalftone;
    graphic->Draw(canvas, stretchedTarget(DrawRect, Width, Height, graphic->Width(), graphic->Height(), Flags));
  } else {
    Point at{DrawRect.Left, DrawRect.Top};
    if (Flags & pfCentered) {
      at.X += (DrawRect.Width() - graphic->Width()) / 2;
      at.Y += (DrawRect.Height() - graphic->Height()) / 2;
    }
    canvas.Save();
    canvas.IntersectClipRect({Left, Top, Left + Width + 1, Top + Height + 1});
    graphic->Draw(canvas, {at.X, at.Y, at.X + graphic->Width(), at.Y + graphic->Height()});
    canvas.Restore();
  }

  DrawFrame();
  if (!Visible) DrawRedCross();
}

}  // namespace bevaro
