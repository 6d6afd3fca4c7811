/*
 * Writes a loaded image back as its original bytes and draws it from its decoded pixels.
 */
#include "graphics/stored_image.h"

#include "graphics/canvas.h"
#include "platform/stream.h"

namespace bevaro {

void StoredImage::SaveToStream(Stream& s) const { s.WriteBytes(m_data); }

void StoredImage::Draw(Canvas& c, const Rect& r) const { c.StretchDraw(r, m_pixels); }

}  // namespace bevaro
