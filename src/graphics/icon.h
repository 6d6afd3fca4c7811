#pragma once
// An icon picture: the .ico file as loaded and the image of its largest entry,
// with the icon's transparency laid on white.

#include "graphics/stored_image.h"

namespace bevaro {

class Icon : public StoredImage {
 public:
  PictureKind Kind() const override { return pkIcon; }
  /// Reads an .ico file; throws ImageError when it is damaged or holds no
  /// image in bitmap form.
  void LoadFromStream(Stream& s) override;
  std::unique_ptr<Graphic> Clone() const override { return std::make_unique<Icon>(*this); }
};

}  // namespace bevaro
