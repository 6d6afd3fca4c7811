#pragma once
// The cursors of the page canvas: an open hand, a closed hand, and the arrows
// of automatic scrolling, drawn here so that no image files are needed.

#include <QCursor>

namespace bevaro {

enum PreviewCursor : int {
  crHandFlat = 23, crHandGrab = 24, crMoveAll = 25, crMoveN = 26, crMoveS = 27, crMoveE = 28,
  crMoveW = 29, crMoveNE = 30, crMoveNW = 31, crMoveSE = 32, crMoveSW = 33,
};

/// The cursor of a number of the table above (HAND_FLAT for any other).
QCursor previewCursor(int number);

/// The cursor of an automatic-scrolling direction (0 to 8).
int cursorOfDirection(int direction);

}  // namespace bevaro
