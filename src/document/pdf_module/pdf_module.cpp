// The part of the program that reads PDF documents, with poppler, built as a
// library of its own: only a job that meets an embedded document loads it,
// and with it poppler and the many libraries poppler needs. It speaks plain
// C, so that nothing of the program's own code is shared with it.

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// Damaged documents are reported by the program's own error; poppler's chatter is not wanted.
void quietPoppler(const std::string&, void*) {}

struct FirstPage {
  std::unique_ptr<poppler::document> Document;
  std::unique_ptr<poppler::page> Page;
  double Width = 0, Height = 0;  // points, as the page stands upright
};

bool openFirstPage(const char* data, std::size_t size, FirstPage& p) {
  poppler::set_debug_error_function(quietPoppler, nullptr);
  if (size > static_cast<std::size_t>(INT_MAX)) return false;
  p.Document.reset(poppler::document::load_from_raw_data(data, static_cast<int>(size)));
  if (!p.Document || p.Document->is_locked() || p.Document->pages() < 1) return false;
  p.Page.reset(p.Document->create_page(0));
  if (!p.Page) return false;
  const poppler::rectf box = p.Page->page_rect(poppler::media_box);
  p.Width = box.width();
  p.Height = box.height();
  const auto o = p.Page->orientation();
  if (o == poppler::page::landscape || o == poppler::page::seascape) std::swap(p.Width, p.Height);
  return p.Width > 0 && p.Height > 0;
}

}  // namespace

extern "C" {

/// The first page's size in points as it stands upright; false when data
/// holds no readable PDF.
__attribute__((visibility("default"))) bool bevaroPdfFirstPageSize(const char* data, std::size_t size,
                                                                    double* width, double* height) {
  try {
    FirstPage first;
    if (!openFirstPage(data, size, first)) return false;
    *width = first.Width;
    *height = first.Height;
    return true;
  } catch (...) {
    return false;
  }
}

/// The first page scaled into width x height pixels on white paper, as
/// opaque ARGB values row after row; false when data holds no readable PDF.
__attribute__((visibility("default"))) bool bevaroPdfDrawFirstPage(const char* data, std::size_t size, int width,
                                                                    int height, std::uint32_t* pixels) {
  try {
    FirstPage first;
    if (!openFirstPage(data, size, first)) return false;
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::antialiasing);
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing);
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_image_format(poppler::image::format_argb32);
    // Resolutions in dots per inch of the page's points that give the wanted size.
    const poppler::image image = renderer.render_page(first.Page.get(), 72.0 * width / first.Width,
                                                      72.0 * height / first.Height, 0, 0, width, height);
    if (!image.is_valid()) return false;
    std::fill(pixels, pixels + static_cast<std::size_t>(width) * height, 0xFFFFFFFFu);
    const int rows = std::min(height, image.height()), columns = std::min(width, image.width());
    for (int y = 0; y < rows; ++y) {
      const char* line = image.const_data() + static_cast<std::size_t>(y) * image.bytes_per_row();
      std::uint32_t* out = pixels + static_cast<std::size_t>(y) * width;
      std::memcpy(out, line, 4 * static_cast<std::size_t>(columns));
      for (int x = 0; x < columns; ++x) out[x] |= 0xFF000000u;  // the paper is opaque
    }
    return true;
  } catch (...) {
    return false;
  }
}

}  // extern "C"
