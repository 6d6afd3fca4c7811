#pragma once
// Bitmaps of the graphics layer as Qt images.

#include <QImage>

#include "graphics/bitmap.h"

namespace bevaro {

/// A copy of a bitmap's pixels as a 32-bit image.
QImage toQImage(const Bitmap& b);

}  // namespace bevaro
