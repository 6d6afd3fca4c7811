#pragma once
// Drawing an embedded document's first page as pixels, the way it appears on a
// report page.

#include "graphics/bitmap.h"

namespace bevaro {

class DocumentContainer;

/// The first page of the held document scaled into width x height pixels on
/// white paper; an empty bitmap when there is no document or no room. Throws
/// DocumentError when the document cannot be read or the size passes the raster limit.
Bitmap renderFirstPage(const DocumentContainer& document, int width, int height);

}  // namespace bevaro
