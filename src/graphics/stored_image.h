#pragma once
// A picture kept as the bytes it was loaded from, which are what is stored
// again, together with the pixels decoded from them (icons and JPEG images).

#include <string>

#include "graphics/bitmap.h"

namespace bevaro {

class StoredImage : public Graphic {
 public:
  int Width() const override { return m_pixels.Width(); }
  int Height() const override { return m_pixels.Height(); }
  bool Empty() const override { return m_data.empty(); }
  /// Writes the bytes as they were loaded.
  void SaveToStream(Stream& s) const override;
  void Draw(Canvas& c, const Rect& r) const override;

  const Bitmap& Pixels() const { return m_pixels; }
  const std::string& Data() const { return m_data; }

 protected:
  void Set(std::string data, Bitmap pixels) {
    m_data = std::move(data);
    m_pixels = std::move(pixels);
  }
  void Reset() { Set({}, {}); }

 private:
  std::string m_data;
  Bitmap m_pixels;
};

}  // namespace bevaro
