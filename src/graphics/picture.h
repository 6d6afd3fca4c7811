#pragma once
// A picture holds at most one graphic of any kind, as picture objects keep
// their stored image and the image of a database field.

#include <memory>

#include "graphics/graphic.h"

namespace bevaro {

class Picture {
 public:
  Picture() = default;
  Picture(const Picture& o) { Assign(o); }
  Picture& operator=(const Picture& o) {
    if (this != &o) Assign(o);
    return *this;
  }

  /// The graphic, or nullptr when the picture holds none.
  Graphic* GetGraphic() const { return m_graphic.get(); }
  void SetGraphic(std::unique_ptr<Graphic> g) { m_graphic = std::move(g); }
  /// A copy of another picture's graphic (none when it has none).
  void Assign(const Picture& o) { m_graphic = o.m_graphic ? o.m_graphic->Clone() : nullptr; }
  /// The stored kind code: pkNone without a graphic.
  PictureKind Kind() const { return m_graphic ? m_graphic->Kind() : pkNone; }
  int Width() const { return m_graphic ? m_graphic->Width() : 0; }
  int Height() const { return m_graphic ? m_graphic->Height() : 0; }
  /// No graphic, or an empty one.
  bool Empty() const { return !m_graphic || m_graphic->Empty(); }

 private:
  std::unique_ptr<Graphic> m_graphic;
};

}  // namespace bevaro
