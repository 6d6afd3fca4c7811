// Any bytes as a stored picture of each kind (bitmap, metafile, icon, JPEG):
// an image, an empty graphic, or the system's own error; never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/graphic.h"
#include "graphics/image_error.h"
#include "platform/errors.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  for (int kind : {pkBitmap, pkMetafile, pkIcon, pkJpeg}) {
    MemoryStream s(std::string(reinterpret_cast<const char*>(data), size));
    auto graphic = createGraphic(kind);
    try {
      graphic->LoadFromStream(s);
      MemoryStream out;
      graphic->SaveToStream(out);
    } catch (const Error&) {
      // damaged data gets the system's own error (ImageError, or StreamError for a cut-off stream)
    }
  }
  return 0;
}
