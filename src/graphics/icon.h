#pragma once
// An icon picture: the .ico file as loaded (that is what is stored again) and
// the image of its largest entry, with the icon's transparency laid on white.

#include <string>

#include "graphics/bitmap.h"

namespace bevaro {

class Icon : public Graphic {
 public:
  PictureKind Kind() const override { return pkIcon; }
  int Width() const override { return m_pixels.Width(); }
  int Height() const override { return m_pixels.Height(); }
  bool Empty() const override { return m_data.empty(); }
  /// Reads an .ico file; throws ImageError when it is damaged or holds no
  /// image in bitmap form.
  void LoadFromStream(Stream& s) override;
  void SaveToStream(Stream& s) const override;
  void Draw(Canvas& c, const Rect& r) const override;
  std::unique_ptr<Graphic> Clone() const override { return std::make_unique<Icon>(*this); }

  const Bitmap& Pixels() const { return m_pixels; }

 private:
  std::string m_data;
  Bitmap m_pixels;
};

}  // namespace bevaro
