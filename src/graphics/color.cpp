/*
 * Turns the packed colour values declared in color.h into plain RGB. System colours are looked up
 * by their low byte in a fixed 31-entry table.
 */
#include "graphics/color.h"

#include <array>

namespace bevaro {

namespace {

// The desktop colours of a default Windows 10 scheme, by system colour index.
constexpr std::array<Color, 31> kSystemColors = {
    rgb(200, 200, 200), rgb(0, 0, 0),       rgb(153, 180, 209), rgb(191, 205, 219),
    rgb(240, 240, 240), rgb(255, 255, 255), rgb(100, 100, 100), rgb(0, 0, 0),
    rgb(0, 0, 0),       rgb(0, 0, 0),       rgb(180, 180, 180), rgb(244, 247, 252),
    rgb(171, 171, 171), rgb(0, 120, 215),   rgb(255, 255, 255), rgb(240, 240, 240),
    rgb(160, 160, 160), rgb(109, 109, 109), rgb(0, 0, 0),       rgb(0, 0, 0),
    rgb(255, 255, 255), rgb(105, 105, 105), rgb(227, 227, 227), rgb(0, 0, 0),
    rgb(255, 255, 225), rgb(0, 0, 0),       rgb(0, 102, 204),   rgb(185, 209, 234),
    rgb(215, 228, 242), rgb(0, 120, 215),   rgb(240, 240, 240),
};

}  // namespace

Color colorToRgb(Color c) {
  // Only a high byte of exactly 0xFF marks a system colour, so clNone (0x1FFFFFFF) falls through
  // and yields 0x00FFFFFF. For example, clBtnFace (0xFF00000F) takes index 15, the sixteenth
  // entry, and an index of 31 or more gives black.
  if ((c & 0xFF000000) == 0xFF000000) {
    const auto index = c & 0xFF;
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
  }
  return c & 0x00FFFFFF;
}

}  // namespace bevaro
