#include "render/qt_image.h"

namespace bevaro {

QImage toQImage(const Bitmap& b) {
  if (b.Empty()) return {};
  // The pixels are 0xAARRGGBB words, which is what an ARGB32 image holds.
  QImage view(reinterpret_cast<const uchar*>(b.Pixels().data()), b.Width(), b.Height(),
              static_cast<qsizetype>(b.Width()) * 4, QImage::Format_ARGB32);
  return view.copy();
}

}  // namespace bevaro
