/*
 * Converts between pixel heights and point sizes at 96 per inch using GDI-style rounded division.
 */
#include "graphics/font.h"

#include <cstdint>
#include <cstdlib>

namespace bevaro {

int mulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t p = static_cast<std::int64_t>(a) * b;
  const bool negative = (p < 0) != (c < 0);
  // Adding half the divisor before dividing the magnitudes rounds half away from zero: mulDiv(-13,
  // 72, 96) is -936/96 = -9.75, giving -10.
  const std::int64_t q = (std::llabs(p) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int>(negative ? -q : q);
}

int Font::Size() const { return -mulDiv(Height, 72, 96); }

void Font::SetSize(int points) { Height = -mulDiv(points, 96, 72); }

Font rotatedFont(const Font& f) {
  Font r = f;
  r.Escapement = 900;
  r.Orientation = 900;
  return r;
}

}  // namespace bevaro
