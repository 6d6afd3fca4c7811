#pragma once
// The picture kinds a report holds (bitmap, metafile, icon, JPEG) behind one
// interface: size, drawing, and each kind's own stream format.

#include <memory>

#include "graphics/geometry.h"

namespace bevaro {

class Canvas;
class Stream;

/// Kind codes as picture objects store them.
enum PictureKind : int {
  pkNone = 0,
  pkBitmap = 1,
  pkMetafile = 2,
  pkIcon = 3,
  pkJpeg = 4,
};

class Graphic {
 public:
  virtual ~Graphic() = default;
  virtual PictureKind Kind() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  /// Reads the kind's own stream format from the stream's position; an
  /// exhausted stream gives an empty graphic. Throws ImageError for damaged data.
  virtual void LoadFromStream(Stream& s) = 0;
  /// Writes the kind's own stream format (nothing for an empty graphic).
  virtual void SaveToStream(Stream& s) const = 0;
  /// Draws the graphic scaled into a rectangle of a canvas.
  virtual void Draw(Canvas& c, const Rect& r) const = 0;
  virtual std::unique_ptr<Graphic> Clone() const = 0;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  Graphic& operator=(const Graphic&) = default;
};

/// An empty graphic of a stored kind code; nullptr for pkNone and unknown codes.
std::unique_ptr<Graphic> createGraphic(int kind);

}  // namespace bevaro
