// The design appearance of a subreport object: a white box naming the page it
// shows. While a report is prepared the object is never drawn; band output
// runs its page instead.

#include "engine/design_font.h"
#include "engine/draw_messages.h"
#include "engine/subreport_view.h"
#include "graphics/canvas.h"

namespace bevaro {

void TbvSubReportView::Draw(bevaro::Canvas& canvas) {
  StartDrawing(canvas);
  FrameWidth = 1;
  CalcDrawRect();
  canvas.Font = designCaptionFont();
  canvas.Pen = Pen{1, clBlack, psSolid};
  canvas.Brush.Color = clWhite;
  canvas.Brush.Style = bsSolid;
  canvas.Rectangle(Left, Top, Left + Width + 1, Top + Height + 1);
  canvas.Brush.Style = bsClear;
  canvas.TextRect(DrawRect, Left + 2, Top + 2, msg::subReportCaption(SubPage + 1));
}

}  // namespace bevaro
