#pragma once
// Colours as the stored templates keep them: 0x00BBGGRR, or a system colour
// (0xFF000000 | index) resolved when drawn, or clNone.

#include <cstdint>

namespace bevaro {

using Color = std::uint32_t;

constexpr Color rgb(int r, int g, int b) {
  return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

constexpr Color clBlack = 0x000000;
constexpr Color clMaroon = 0x000080;
constexpr Color clGreen = 0x008000;
constexpr Color clNavy = 0x800000;
constexpr Color clGray = 0x808080;
constexpr Color clSilver = 0xC0C0C0;
constexpr Color clRed = 0x0000FF;
constexpr Color clLime = 0x00FF00;
constexpr Color clYellow = 0x00FFFF;
constexpr Color clBlue = 0xFF0000;
constexpr Color clWhite = 0xFFFFFF;
constexpr Color clNone = 0x1FFFFFFF;
constexpr Color clBtnShadow = 0xFF000010;
constexpr Color clBtnFace = 0xFF00000F;
constexpr Color clBtnHighlight = 0xFF000014;
constexpr Color clWindow = 0xFF000005;
constexpr Color clWindowText = 0xFF000008;

/// The plain 0x00BBGGRR value of a colour: system colours take the classic
/// desktop scheme, clNone and other flags become their low 24 bits.
Color colorToRgb(Color c);

}  // namespace bevaro
