// Any bytes as an enhanced metafile: the reader refuses them with its own
// error or walks them, and whatever it accepts plays into an image without
// reading outside a record.
#include <QImage>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/emf_reader.h"
#include "graphics/image_error.h"
#include "graphics/metafile.h"
#include "render/emf_player.h"
#include "render/gui_application.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  static const bool ready = (ensureGuiApplication(), true);
  (void)ready;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  try {
    EmfObjectTracker tracker;
    for (const EmfRecord& r : readEmfRecords(bytes)) {
      tracker.Apply(r);
      emfDrawingBounds(r);
      emfText(r);
      (void)tracker.PenWidth();
    }
    Metafile m;
    m.SetBytes(std::string(bytes));
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    playMetafile(painter, m, QRectF(0, 0, 64, 64));
  } catch (const ImageError&) {
    // the system's own refusal is an answer
  }
  return 0;
}
