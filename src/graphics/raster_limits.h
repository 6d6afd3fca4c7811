#pragma once
// The largest raster the system makes, whoever asks: a picture's header, a
// metafile's frame, a zoom, an object's size. 64 Mi pixels (256 MB of 32-bit
// pixels) is far beyond any picture a report holds and beyond an A4 page at
// 800 % (6352 x 8984), and keeps a process that encodes it well under 1 GB.

#include <cstdint>

namespace bevaro {

constexpr std::int64_t kMaxRasterPixels = 64ll * 1024 * 1024;
constexpr std::int64_t kMaxRasterSide = 65535;

/// Whether a raster of width x height pixels may be made; both must be positive.
/// Takes doubles so that sizes computed from a zoom are checked before any cast.
constexpr bool rasterSizeAllowed(double width, double height) {
  return width >= 1 && height >= 1 && width <= kMaxRasterSide && height <= kMaxRasterSide &&
         width * height <= static_cast<double>(kMaxRasterPixels);
}

}  // namespace bevaro
