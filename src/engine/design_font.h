#pragma once
// The font of captions and placeholders that objects show in design appearance.

#include "graphics/font.h"

namespace bevaro {

/// Arial, 8 points, regular, black.
inline Font designCaptionFont() {
  Font f;
  f.Name = "Arial";
  f.SetSize(8);
  f.Style = 0;
  f.Color = clBlack;
  return f;
}

}  // namespace bevaro
