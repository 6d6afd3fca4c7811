/*
 * Draws the canvas's cursors at run time into transparent 32×32 pixmaps: a hand built from rounded
 * rectangles, with shorter fingers and a lower thumb when closed, and arrows rotated about the
 * centre and joined with a small dot. Every cursor's hot spot is the centre, 16,16.
 * cursorOfDirection maps the canvas's automatic-scrolling codes onto these cursors.
 */
#include "preview/preview_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace bevaro {

namespace {

constexpr int kSize = 32;

QPixmap blank() {
  QPixmap p(kSize, kSize);
  p.fill(Qt::transparent);
  return p;
}

void outlined(QPainter& g, const QPainterPath& path) {
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::black, 1.5));
  g.setBrush(Qt::white);
  g.drawPath(path);
}

QPixmap hand(bool closed) {
  QPixmap p = blank();
  QPainter g(&p);
  QPainterPath path;
  path.addRoundedRect(QRectF(8, 14, 17, 14), 5, 5);  // palm
  const double fingerTop = closed ? 10 : 3;
  // Open fingers start at 3 and are 15 high, closed ones at 10 and 8 high; all reach into the palm
  // at 14.
  for (int i = 0; i < 4; ++i) path.addRoundedRect(QRectF(9 + i * 4, fingerTop, 4, 16 - fingerTop + 2), 2, 2);
  path.addRoundedRect(QRectF(3, closed ? 15 : 12, 8, 4), 2, 2);  // thumb
  // simplified merges the overlapping rectangles into one outline, so no inner edges are stroked.
  outlined(g, path.simplified());
  return p;
}

// One arrow from the centre pointing at an angle (0 = east, counter-clockwise).
QPainterPath arrow(double degrees) {
  QPainterPath a;
  // The arrow is built pointing east about the origin, tip at 15 and shaft from 2, then moved to
  // the centre.
  a.moveTo(15, 0);
  a.lineTo(7, -6);
  a.lineTo(7, -2);
  a.lineTo(2, -2);
  a.lineTo(2, 2);
  a.lineTo(7, 2);
  a.lineTo(7, 6);
  a.closeSubpath();
  QTransform t;
  t.translate(kSize / 2.0, kSize / 2.0);
  // Screen y grows downward, so rotating by the negative angle turns counter-clockwise on screen:
  // 90 points up.
  t.rotate(-degrees);
  return t.map(a);
}

QPixmap arrows(std::initializer_list<double> angles) {
  QPixmap p = blank();
  QPainter g(&p);
  QPainterPath path;
  // united merges the arrows into one outline where they meet at the centre.
  for (double a : angles) path = path.united(arrow(a));
  path.addEllipse(QPointF(kSize / 2.0, kSize / 2.0), 2.5, 2.5);
  outlined(g, path);
  return p;
}

}  // namespace

int cursorOfDirection(int direction) {
  static constexpr int byDirection[9] = {crMoveAll, crMoveN, crMoveS, crMoveE, crMoveW,
                                         crMoveNW,  crMoveNE, crMoveSE, crMoveSW};
  // Codes outside 0 to 8 fall back to the open hand.
  return direction >= 0 && direction <= 8 ? byDirection[direction] : crHandFlat;
}

QCursor previewCursor(int number) {
  switch (number) {
    case crHandGrab: return QCursor(hand(true), 16, 16);
    case crMoveAll: return QCursor(arrows({0, 90, 180, 270}), 16, 16);
    case crMoveN: return QCursor(arrows({90}), 16, 16);
    case crMoveS: return QCursor(arrows({270}), 16, 16);
    case crMoveE: return QCursor(arrows({0}), 16, 16);
    case crMoveW: return QCursor(arrows({180}), 16, 16);
    case crMoveNE: return QCursor(arrows({45}), 16, 16);
    case crMoveNW: return QCursor(arrows({135}), 16, 16);
    case crMoveSE: return QCursor(arrows({315}), 16, 16);
    case crMoveSW: return QCursor(arrows({225}), 16, 16);
    default: return QCursor(hand(false), 16, 16);
  }
}

}  // namespace bevaro
