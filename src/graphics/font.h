#pragma once
// A font description as a canvas carries it. Height follows GDI: negative is the
// em height in pixels (what a size in points gives), positive the cell height.

#include <string>

#include "graphics/color.h"

namespace bevaro {

enum FontStyle : unsigned {
  fsBold = 1,
  fsItalic = 2,
  fsUnderline = 4,
  fsStrikeOut = 8,
};

/// GDI's MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c);

struct Font {
  std::string Name = "Arial";  // UTF-8
  int Height = -13;             // pixels at 96 per inch; see above
  unsigned Style = 0;           // FontStyle bits
  bevaro::Color Color = clBlack;        // also the colour text is drawn in
  int Escapement = 0;           // baseline angle, tenths of a degree, counter-clockwise
  int Orientation = 0;          // glyph angle, same unit

  /// Size in points at 96 pixels per inch.
  int Size() const;
  /// Sets Height to -MulDiv(points, 96, 72).
  void SetSize(int points);
  bool Bold() const { return (Style & fsBold) != 0; }
  bool Italic() const { return (Style & fsItalic) != 0; }
  bool operator==(const Font&) const = default;
};

/// The same font turned by 90 degrees (escapement and orientation 900), for text
/// running upwards.
Font rotatedFont(const Font& f);

}  // namespace bevaro
