#pragma once
// The page canvas: white sheets with border and shadow on grey, each playing
// its page at the window's zoom; only sheets that meet the repaint area are
// drawn. The mouse scrolls: left-drag moves the pages like paper under a hand,
// a middle click toggles automatic scrolling toward the pointer, the right
// button opens the window's context menu.

#include <QTimer>
#include <QWidget>

namespace bevaro {

class TStandardPreview;

class TPaintPanel : public QWidget {
  Q_OBJECT
 public:
  explicit TPaintPanel(TStandardPreview& window);

  /// Sets a cursor by its number (preview_cursors.h) and shows it at once.
  void SetCursorNumber(int number);
  int CursorNumber() const { return m_cursor; }
  /// The area being repainted, in panel pixels (empty outside a paint).
  const QRect& PaintClip() const { return m_clip; }

  void AutoScrollTick();

  QTimer* AutoScrollTimer = nullptr;
  int ScrollSpeedY = 0, ScrollSpeedX = 0;
  int AnchorX = 0, AnchorY = 0;
  bool AutoScrolling = false;
  int ScrollDirection = 0;
  bool Busy = false;
  bool Dragging = false;
  bool KeepPosition = false;
  int LastX = 0, LastY = 0;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  TStandardPreview& m_window;
  QRect m_clip;
  int m_cursor = 0;
};

}  // namespace bevaro
