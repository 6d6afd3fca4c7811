#include "document/document_rendering.h"

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>

#include <poppler-image.h>
#include <poppler-page-renderer.h>

#include "document/document_container.h"
#include "document/pdf_first_page.h"
#include "graphics/messages.h"
#include "graphics/raster_limits.h"

namespace bevaro {

namespace {

// A report draws the same document on many pages at one size, and rendering
// a page costs far more than remembering the last result.
struct RenderCache {
  std::size_t DocumentHash = 0;
  std::size_t DocumentSize = 0;
  int Width = 0, Height = 0;
  Bitmap Pixels;
};

Bitmap render(const std::string& data, int width, int height) {
  PdfFirstPage first = openFirstPage(data);
  const double pageWidth = first.Width, pageHeight = first.Height;
  if (pageWidth <= 0 || pageHeight <= 0) throw DocumentError("Il documento non è un PDF leggibile");

  poppler::page_renderer renderer;
  renderer.set_render_hint(poppler::page_renderer::antialiasing);
  renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
  renderer.set_paper_color(0xFFFFFFFF);
  renderer.set_image_format(poppler::image::format_argb32);
  // Resolutions in dots per inch of the page's points that give the wanted size.
  poppler::image image = renderer.render_page(first.Page.get(), 72.0 * width / pageWidth, 72.0 * height / pageHeight, 0,
                                              0, width, height);
  if (!image.is_valid()) throw DocumentError("Il documento non è un PDF leggibile");

  Bitmap out(width, height);
  const int rows = std::min(height, image.height()), columns = std::min(width, image.width());
  for (int y = 0; y < rows; ++y) {
    const char* line = image.const_data() + static_cast<std::size_t>(y) * image.bytes_per_row();
    for (int x = 0; x < columns; ++x) {
      std::uint32_t argb;
      std::memcpy(&argb, line + 4 * x, 4);
      out.SetPixel(x, y, argb | 0xFF000000u);  // the paper is opaque
    }
  }
  return out;
}

}  // namespace

Bitmap renderFirstPage(const DocumentContainer& document, int width, int height) {
  const std::string& data = document.Data();
  if (data.empty() || width <= 0 || height <= 0) return {};
  if (!rasterSizeAllowed(width, height)) throw DocumentError(msg::rasterTooLarge(width, height, kMaxRasterPixels));
  static std::mutex guard;
  static RenderCache cache;
  const std::size_t hash = std::hash<std::string>{}(data);
  std::lock_guard lock(guard);
  if (cache.DocumentHash != hash || cache.DocumentSize != data.size() || cache.Width != width ||
      cache.Height != height) {
    cache = {hash, data.size(), width, height, render(data, width, height)};
  }
  return cache.Pixels;
}

}  // namespace bevaro
