#pragma once
// A JPEG picture: the compressed bytes as they were loaded (they are what is
// stored again) and the pixels decoded from them.

#include <string>

#include "graphics/bitmap.h"

namespace bevaro {

class JpegImage : public Graphic {
 public:
  JpegImage() = default;
  /// Compresses a bitmap (quality 1 to 100).
  static JpegImage fromBitmap(const Bitmap& b, int quality = 90);

  PictureKind Kind() const override { return pkJpeg; }
  int Width() const override { return m_pixels.Width(); }
  int Height() const override { return m_pixels.Height(); }
  bool Empty() const override { return m_data.empty(); }
  /// Reads JPEG data up to the end of the stream and decodes it; throws
  /// ImageError for data that is not a JPEG image.
  void LoadFromStream(Stream& s) override;
  void SaveToStream(Stream& s) const override;
  void Draw(Canvas& c, const Rect& r) const override;
  std::unique_ptr<Graphic> Clone() const override { return std::make_unique<JpegImage>(*this); }

  const Bitmap& Pixels() const { return m_pixels; }
  const std::string& Data() const { return m_data; }

 private:
  std::string m_data;
  Bitmap m_pixels;
};

}  // namespace bevaro
