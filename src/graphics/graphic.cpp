/*
 * Turns a stored picture kind code into a new, empty graphic of the matching class, or nullptr for
 * a code it does not know.
 */
#include "graphics/graphic.h"

#include "graphics/bitmap.h"
#include "graphics/icon.h"
#include "graphics/jpeg_image.h"
#include "graphics/metafile.h"

namespace bevaro {

std::unique_ptr<Graphic> createGraphic(int kind) {
  switch (kind) {
    case pkBitmap: return std::make_unique<Bitmap>();
    case pkMetafile: return std::make_unique<Metafile>();
    case pkIcon: return std::make_unique<Icon>();
    case pkJpeg: return std::make_unique<JpegImage>();
    default: return nullptr;
  }
}

}  // namespace bevaro
