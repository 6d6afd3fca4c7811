/*
 * Rasterizes a document's first page into a Bitmap. A single cache entry, shared by all callers
 * and guarded by a mutex, is keyed by the bytes' hash, their size and the target size, so repeated
 * draws of one document at one size render only once.
 */
#include "document/document_rendering.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "document/document_container.h"
#include "document/pdf_library.h"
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
  const std::vector<std::uint32_t> pixels = drawPdfFirstPage(data, width, height);
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) out.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * width + x]);
  return out;
}

}  // namespace

Bitmap renderFirstPage(const DocumentContainer& document, int width, int height) {
  const std::string& data = document.Data();
  // A missing document or an empty area returns before the raster limit is checked or anything is
  // rendered.
  if (data.empty() || width <= 0 || height <= 0) return {};
  if (!rasterSizeAllowed(width, height)) throw DocumentError(msg::rasterTooLarge(width, height, kMaxRasterPixels));
  static std::mutex guard;
  static RenderCache cache;
  // The hash is computed before the lock is taken, so hashing does not hold up other callers.
  const std::size_t hash = std::hash<std::string>{}(data);
  std::lock_guard lock(guard);
  if (cache.DocumentHash != hash || cache.DocumentSize != data.size() || cache.Width != width ||
      cache.Height != height) {
    // Rendering happens under the lock, so concurrent callers wait rather than render the same
    // page twice.
    cache = {hash, data.size(), width, height, render(data, width, height)};
  }
  // Returns a copy, so the cache stays intact for the next call.
  return cache.Pixels;
}

}  // namespace bevaro
