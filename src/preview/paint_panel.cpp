/*
 * Paints the window's pages and turns mouse input into changes of the window's scroll bars. Each
 * paint lays the pages out again from the window's zoom, mode and scroll positions, draws only the
 * sheets meeting the repaint area, has the window play each page into its sheet, and moves the
 * window's current page to the layout's candidate. Left drag shifts both bars by the pointer's
 * movement; a middle click toggles automatic scrolling, where each move sets a direction and
 * speeds from the anchor and a timer applies them.
 */
#include "preview/paint_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <cstdlib>

#include "engine/prepare/emf_pages.h"
#include "preview/preview_cursors.h"
#include "preview/standard_preview.h"

namespace bevaro {

TPaintPanel::TPaintPanel(TStandardPreview& window) : QWidget(&window), m_window(window) {
  // Every 100 ms each bar moves by the pointer's distance from the anchor: 30 pixels below it
  // scrolls down 300 pixels a second.
  AutoScrollTimer = new QTimer(this);
  AutoScrollTimer->setInterval(100);
  connect(AutoScrollTimer, &QTimer::timeout, this, &TPaintPanel::AutoScrollTick);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA0));  // clBtnShadow
  setPalette(pal);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
  SetCursorNumber(crHandFlat);
}

void TPaintPanel::SetCursorNumber(int number) {
  if (m_cursor == number) return;
  m_cursor = number;
  setCursor(previewCursor(number));
}

void TPaintPanel::paintEvent(QPaintEvent* e) {
  const TbvEMFPages* pages = m_window.Pages();
  if (!pages || pages->Count() == 0) return;
  // Kept for PaintClip while sheets are painted and emptied again after the loop.
  m_clip = e->rect();
  const PageLayout layout = layoutPages(shownSizes(*pages, m_window.Zoom), m_window.ZoomMode, width(),
                                        m_window.VScroll->value(), m_window.HScroll->value());
  QPainter p(this);
  for (int i = 0; i < pages->Count(); ++i) {
    const QRect& s = layout.Sheets[i];
    // A sheet is drawn only if it overlaps the repaint area, tested with one pixel of slack on
    // each side.
    if (!(s.top() <= m_clip.bottom() + 1 && m_clip.top() <= s.bottom() + 1) || s.left() > m_clip.right() + 1 ||
        s.right() + 1 < m_clip.left())
      continue;
    // Sheet with a one-pixel border (GDI's Rectangle leaves right and bottom out), then the shadow.
    const int l = s.left(), t = s.top(), r = s.right(), b = s.bottom();
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // With a one-pixel pen the outline covers l to r-1 and t to b-1, leaving column r and row b
    // for the shadow.
    p.drawRect(l, t, r - l - 1, b - t - 1);
    // The shadow starts 3 pixels below the top and 3 right of the left edge, giving an offset
    // look.
    p.fillRect(QRect(QPoint(r, t + 3), QPoint(r, b)), Qt::black);
    p.fillRect(QRect(QPoint(l + 3, b), QPoint(r, b)), Qt::black);
    m_window.PaintPage(p, i, QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
  }
  m_clip = QRect();
  // The page number display is refreshed only when the candidate differs from the current page.
  if (m_window.CurrentPage != layout.CandidatePage) {
    m_window.CurrentPage = layout.CandidatePage;
    m_window.RefreshPageNumber();
  }
}

void TPaintPanel::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  switch (e->button()) {
    case Qt::LeftButton:
      // A left press ends automatic scrolling and starts a drag from the press point.
      AutoScrolling = false;
      Dragging = true;
      LastX = pos.x();
      LastY = pos.y();
      SetCursorNumber(crHandGrab);
      break;
    case Qt::MiddleButton:
      // The press point becomes the anchor; direction 0 makes the first move set the arrow cursor.
      AutoScrolling = !AutoScrolling;
      AnchorX = pos.x();
      AnchorY = pos.y();
      ScrollDirection = 0;
      SetCursorNumber(AutoScrolling ? crMoveAll : crHandFlat);
      break;
    case Qt::RightButton:
      AutoScrolling = false;
      SetCursorNumber(crHandFlat);
      break;
    default: break;
  }
}

void TPaintPanel::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  if (Dragging) {
    // The bars move against the pointer: dragging 20 pixels down lowers VScroll by 20, so the
    // pages follow the hand.
    m_window.VScroll->setValue(m_window.VScroll->value() - (pos.y() - LastY));
    m_window.HScroll->setValue(m_window.HScroll->value() - (pos.x() - LastX));
    LastX = pos.x();
    LastY = pos.y();
  }
  // Stopping here also ends the timer after a left or right press has switched automatic scrolling
  // off.
  if (!AutoScrolling) {
    AutoScrollTimer->stop();
    return;
  }
  const int dy = AnchorY - pos.y(), dx = AnchorX - pos.x();
  int direction = 0;
  // Codes from the pointer's place against the anchor: 0 on it, 1 above, 2 below, 3 right, 4 left,
  // 5 upper left, 6 upper right, 7 lower right, 8 lower left.
  if (dy == 0) direction = dx == 0 ? 0 : dx < 0 ? 3 : 4;
  else if (dy > 0) direction = dx == 0 ? 1 : dx < 0 ? 6 : 5;
  else direction = dx == 0 ? 2 : dx < 0 ? 7 : 8;
  if (direction != ScrollDirection) {
    ScrollDirection = direction;
    SetCursorNumber(cursorOfDirection(direction));
  }
  ScrollSpeedX = std::abs(dx);
  ScrollSpeedY = std::abs(dy);
  // A running timer is not restarted, so steady moves do not delay its next tick.
  if (!AutoScrollTimer->isActive()) AutoScrollTimer->start();
}

void TPaintPanel::AutoScrollTick() {
  // Indexed by direction code: code 5 (upper left) has -1 in both, moving both bars toward their
  // start.
  static constexpr int vSign[9] = {0, -1, 1, 0, 0, -1, -1, 1, 1};
  static constexpr int hSign[9] = {0, 0, 0, 1, -1, -1, 1, 1, -1};
  if (ScrollDirection < 0 || ScrollDirection > 8) return;
  if (vSign[ScrollDirection]) m_window.VScroll->setValue(m_window.VScroll->value() + vSign[ScrollDirection] * ScrollSpeedY);
  if (hSign[ScrollDirection]) m_window.HScroll->setValue(m_window.HScroll->value() + hSign[ScrollDirection] * ScrollSpeedX);
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent* e) {
  if (Dragging) {
    Dragging = false;
    SetCursorNumber(crHandFlat);
  }
  m_window.ApplyZoomText();
  // The keys of the window work again once the pages were clicked.
  if (m_window.focusWidget() == m_window.ZoomBtn) m_window.setFocus();
  // The menu opens at the pointer's position in screen coordinates.
  if (e->button() == Qt::RightButton) m_window.PopupContextMenu(mapToGlobal(e->position().toPoint()));
}

}  // namespace bevaro
