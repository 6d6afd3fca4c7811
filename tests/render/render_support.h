#pragma once
// Helpers of the playback tests: pages recorded on the real metafile canvas
// (emf_support.h) and played into real images.

#include <QImage>
#include <QRect>
#include <climits>

#include "graphics/emf_support.h"
#include "render/page_export.h"

namespace bevaro::test {

inline bool isInk(QRgb p) { return qRed(p) < 200 || qGreen(p) < 200 || qBlue(p) < 200; }

/// The smallest rectangle holding every pixel that is not (nearly) white;
/// null when there is none.
inline QRect inkBox(const QImage& image, QRect area = {}) {
  if (area.isNull()) area = image.rect();
  int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (isInk(image.pixel(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  if (right < 0) return {};
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace bevaro::test
