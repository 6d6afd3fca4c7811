#pragma once
// A JPEG picture: the compressed bytes as loaded and the pixels decoded from
// them through libjpeg.

#include "graphics/stored_image.h"

namespace bevaro {

class JpegImage : public StoredImage {
 public:
  /// Compresses a bitmap (quality 1 to 100).
  static JpegImage fromBitmap(const Bitmap& b, int quality = 90);

  PictureKind Kind() const override { return pkJpeg; }
  /// Reads JPEG data up to the end of the stream and decodes it; throws
  /// ImageError for data that is not a JPEG image.
  void LoadFromStream(Stream& s) override;
  std::unique_ptr<Graphic> Clone() const override { return std::make_unique<JpegImage>(*this); }
};

}  // namespace bevaro
