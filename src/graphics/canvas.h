#pragma once
// The drawing surface of the engine, with GDI's state and operations: objects
// draw frames, backgrounds, text and pictures through it, and the prepared page
// records them as an enhanced metafile. Coordinates are layout pixels.
//
// Font, Pen, Brush, StretchMode are plain state: set them freely; a canvas
// realises them when it next draws. Text is drawn in Font.Color; its cells get
// the brush colour as background unless the brush is clear (as VCL does).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bitmap.h"
#include "graphics/color.h"
#include "graphics/font.h"
#include "graphics/geometry.h"

namespace bevaro {

class Metafile;

enum PenStyle : int {
  psSolid = 0,
  psDash = 1,
  psDot = 2,
  psDashDot = 3,
  psDashDotDot = 4,
  psClear = 5,
  psInsideFrame = 6,
};

struct Pen {
  int Width = 1;
  bevaro::Color Color = clBlack;
  PenStyle Style = psSolid;
  bool operator==(const Pen&) const = default;
};

enum BrushStyle : int {
  bsSolid = 0,
  bsClear = 1,
  bsHorizontal = 2,
  bsVertical = 3,
  bsFDiagonal = 4,
  bsBDiagonal = 5,
  bsCross = 6,
  bsDiagCross = 7,
  bsPattern = 8,  // tiles Pattern
};

struct Brush {
  bevaro::Color Color = clWhite;
  BrushStyle Style = bsSolid;
  std::shared_ptr<const Bitmap> Pattern;  // for bsPattern (8 x 8 in practice)
  bool operator==(const Brush& o) const {
    return Color == o.Color && Style == o.Style &&
           (Pattern == o.Pattern || (Pattern && o.Pattern && *Pattern == *o.Pattern));
  }
};

/// GDI stretch modes for bitmaps drawn at another size.
enum StretchMode : int {
  smBlackOnWhite = 1,
  smWhiteOnBlack = 2,
  smColorOnColor = 3,  // nearest pixel
  smHalftone = 4,      // smoothed
};

/// ExtTextOut options.
enum TextOutOption : unsigned {
  etoOpaque = 0x0002,   // fill the rectangle with the background colour first
  etoClipped = 0x0004,  // glyphs never leave the rectangle
};

/// DrawText flags (the GDI values).
enum DrawTextFlag : unsigned {
  dtLeft = 0x0000,
  dtCenter = 0x0001,
  dtRight = 0x0002,
  dtVCenter = 0x0004,
  dtBottom = 0x0008,
  dtWordBreak = 0x0010,
  dtSingleLine = 0x0020,
  dtNoClip = 0x0100,
  dtCalcRect = 0x0400,
};

/// Font cell metrics in pixels, as GDI's TEXTMETRIC gives them.
struct TextMetrics {
  int Height = 0;           // Ascent + Descent
  int Ascent = 0;           // top of the cell to the baseline
  int Descent = 0;          // baseline to the bottom of the cell
  int InternalLeading = 0;  // Height minus the em height
  int AveCharWidth = 0;
  bool operator==(const TextMetrics&) const = default;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  bevaro::Font Font;
  bevaro::Pen Pen;
  bevaro::Brush Brush;
  bevaro::StretchMode StretchMode = smHalftone;

  // Text. (x, y) is the top-left corner of the first character cell, or, for a
  // rotated font, that corner turned with the text. Texts are CP1252.

  /// Writes a text at (x, y) without clipping, advancing by the measured widths.
  void TextOut(int x, int y, std::string_view text);
  /// Writes a text at (x, y) clipped to a rectangle (ETO_CLIPPED).
  void TextRect(const Rect& clip, int x, int y, std::string_view text);
  /// The general form: options of TextOutOption, an optional rectangle and
  /// optional advances (one per character; empty = measured with Font).
  virtual void ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text,
                          std::span<const int> advances) = 0;
  /// Writes text into a rectangle with DrawText's alignment and wrapping; with
  /// dtCalcRect it only measures and grows rect's bottom (and right for one line).
  /// Returns the height of the text.
  int DrawText(std::string_view text, Rect& rect, unsigned flags);

  /// Width of a text in Font: the sum of its characters' hinted advances.
  int TextWidth(std::string_view text) const;
  /// Height of a text's cell in Font (the font's cell height).
  int TextHeight(std::string_view text) const;
  /// Metrics of Font.
  TextMetrics GetTextMetrics() const;
  /// The advance of every character of a text in Font.
  std::vector<int> CharAdvances(std::string_view text) const;

  // Shapes. Outlines use Pen, interiors Brush.

  /// Outline and interior of (x1, y1)-(x2, y2), right and bottom exclusive.
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  /// Fills a rectangle with Brush, without outline.
  virtual void FillRect(const Rect& r) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void MoveTo(int x, int y) = 0;
  /// A line from the current position to (x, y), which becomes current; the end
  /// point itself is not painted.
  virtual void LineTo(int x, int y) = 0;
  virtual void Polyline(std::span<const Point> points) = 0;
  virtual void Polygon(std::span<const Point> points) = 0;

  // Pictures.

  /// Draws a bitmap scaled into a rectangle with StretchMode.
  virtual void StretchDraw(const Rect& r, const Bitmap& b) = 0;
  /// Draws a bitmap at its natural size with its top-left corner at (x, y).
  void Draw(int x, int y, const Bitmap& b) { StretchDraw({x, y, x + b.Width(), y + b.Height()}, b); }
  /// Plays a metafile scaled so that its frame fills a rectangle.
  virtual void StretchDraw(const Rect& r, const Metafile& m) = 0;

  // State.

  /// Saves the drawing state (tools, clip); returns the new depth.
  virtual int Save() = 0;
  /// Returns to the state of the last Save. A Restore without Save does nothing.
  virtual void Restore() = 0;
  /// Narrows the clip area to a rectangle, until the next Restore.
  virtual void IntersectClipRect(const Rect& r) = 0;

  /// Private data for readers of the drawing that know it (exports); it
  /// changes nothing drawn. Canvases that keep no record drop it.
  virtual void Comment(std::string_view) {}
};

}  // namespace bevaro
