#pragma once
// How a memo turns its working lines into laid-out lines and puts them on a
// canvas: the canvas font and its scaling, line breaks, automatic width, word
// wrapping, text height and stretching, alignment, justification, rotation,
// clipping, and the continuation of a memo cut at the end of a page.

#include <string_view>

namespace bevaro {

class Canvas;
class TbvMemoView;

/// The height of the block of lines laid out in the current memo Draw call
/// (a width for rotated text). Draw clears it; PrepareLines sets it.

/// Memo alignment bits: horizontal alignment in the low two bits, rotation,
/// and the vertical placement of the block (both vertical bits count as top).
enum MemoAlignment : int {
  maLeft = 0,
  maRight = 1,
  maCenter = 2,
  maJustify = 3,
  maHorizontalMask = 3,
  maRotated = 4,
  maRotatedMask = 7,
  maMiddle = 8,
  maBottom = 16,
  maVerticalMask = 24,
};

/// Assigns the memo's font to the canvas (scaled to the report's resolution)
/// and makes text draw without background.
void SetCanvasFont(const TbvMemoView& memo, Canvas& canvas);

/// Cuts every working line at each CR LF into consecutive lines.
void SplitLineBreaks(TbvMemoView& memo);

/// Lays out the memo's working lines on the canvas (which must hold at least
/// one line): may change WorkMemo, Width, Height, LineHeight and TextHeight.
void PrepareLines(TbvMemoView& memo, Canvas& canvas);

/// Paints the working lines on the canvas; horizontal text stops at the first
/// line that does not fit and leaves FirstLine on it.
void DrawLines(TbvMemoView& memo, Canvas& canvas);

/// True for the characters after which a line may be wrapped.
constexpr bool isBreakChar(char c) { return c == ' ' || c == ',' || c == '-' || c == '.'; }

}  // namespace bevaro
