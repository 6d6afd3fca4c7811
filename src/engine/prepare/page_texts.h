#pragma once
// The texts of a prepared page as the export mechanism sees them: every text
// output record with its position, the font in force and the text colour,
// in reading order (top to bottom, then left to right).

#include <optional>
#include <string>
#include <vector>

#include "engine/prepare/page_marks.h"
#include "graphics/color.h"

namespace bevaro {

class Metafile;

struct CollectedText {
  int X = 0, Y = 0;           // the record's reference point, layout pixels
  std::string Text;           // CP1252
  std::string FontName;       // CP1252; empty while a stock font is selected
  int FontHeight = 0;         // as the font record holds it (negative: em height)
  unsigned FontStyle = 0;     // fsBold, fsItalic, fsUnderline
  Color TextColor = clBlack;  // 0x00BBGGRR
  /// Where the text's column starts: the left edge of the memo that drew it,
  /// or X on pages without marks.
  int Anchor = 0;
  /// The typed value when the text is exactly what a memo showed of one.
  std::optional<ShownValue> Value;
  bool operator==(const CollectedText&) const = default;
};

/// Every ANSI or wide text record of a page, sorted by y and then x; records at
/// the same place keep their drawing order. A page without drawing has none.
/// The marks of the memos (page_marks.h) give each text its anchor and value.
/// Throws ImageError for a damaged metafile.
std::vector<CollectedText> collectPageTexts(const Metafile& page);

/// One text as a line of TAB-separated fields: page number, x, y, font face,
/// height, style (B, I, U or -), colour (#RRGGBB), text. Tabs and line breaks
/// inside the text become blanks, so each text stays one line. CP1252.
std::string textLine(int pageNumber, const CollectedText& text);

}  // namespace bevaro
