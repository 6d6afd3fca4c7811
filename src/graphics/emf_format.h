/*
 * Gathers the numeric values that the metafile reader and its rules compare record fields against,
 * typed so that switches read by name. Some enums are plain value lists. Others are bit sets whose
 * fields share one word and must be separated with their masks before comparing. The device
 * constants at the end fix the reference device of the metafiles written here.
 */
#pragma once
// Numbers of the enhanced-metafile format: record types, stock objects, flags.

#include <cstdint>

namespace bevaro::emf {

// Values of the Type field at offset 0 of each record. Unlisted numbers, such as 69 or 99 to 114,
// reach the default branch of the switches over this enum.
enum Record : std::uint32_t {
  Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6,
  PolyPolyline = 7, PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10,
  SetViewportExtEx = 11, SetViewportOrgEx = 12, SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15,
  SetMapperFlags = 16, SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19, SetRop2 = 20,
  SetStretchBltMode = 21, SetTextAlign = 22, SetColorAdjustment = 23, SetTextColor = 24,
  SetBkColor = 25, OffsetClipRgn = 26, MoveToEx = 27, SetMetaRgn = 28, ExcludeClipRect = 29,
  IntersectClipRect = 30, ScaleViewportExtEx = 31, ScaleWindowExtEx = 32, SaveDC = 33,
  RestoreDC = 34, SetWorldTransform = 35, ModifyWorldTransform = 36, SelectObject = 37,
  CreatePen = 38, CreateBrushIndirect = 39, DeleteObject = 40, AngleArc = 41, Ellipse = 42,
  Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46, Pie = 47, SelectPalette = 48,
  CreatePalette = 49, SetPaletteEntries = 50, ResizePalette = 51, RealizePalette = 52,
  ExtFloodFill = 53, LineTo = 54, ArcTo = 55, PolyDraw = 56, SetArcDirection = 57,
  SetMiterLimit = 58, BeginPath = 59, EndPath = 60, CloseFigure = 61, FillPath = 62,
  StrokeAndFillPath = 63, StrokePath = 64, FlattenPath = 65, WidenPath = 66,
  SelectClipPath = 67, AbortPath = 68, GdiComment = 70, FillRgn = 71, FrameRgn = 72,
  InvertRgn = 73, PaintRgn = 74, ExtSelectClipRgn = 75, BitBlt = 76, StretchBlt = 77,
  MaskBlt = 78, PlgBlt = 79, SetDIBitsToDevice = 80, StretchDIBits = 81,
  ExtCreateFontIndirectW = 82, ExtTextOutA = 83, ExtTextOutW = 84, PolyBezier16 = 85,
  Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88, PolylineTo16 = 89,
  PolyPolyline16 = 90, PolyPolygon16 = 91, PolyDraw16 = 92, CreateMonoBrush = 93,
  CreateDIBPatternBrushPt = 94, ExtCreatePen = 95, PolyTextOutA = 96, PolyTextOutW = 97,
  SetIcmMode = 98, SetLayout = 115,
};

// Read at offset 40 of the header record by readEmfHeader, which rejects any file where it
// differs.
constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
// Set in object handles that name a stock object rather than a slot of the handle table;
// stockObject masks it off before matching Stock.
constexpr std::uint32_t kStockFlag = 0x80000000;

enum Stock : std::uint32_t {
  WhiteBrush = 0, LtGrayBrush = 1, GrayBrush = 2, DkGrayBrush = 3, BlackBrush = 4,
  NullBrush = 5, WhitePen = 6, BlackPen = 7, NullPen = 8, OemFixedFont = 10, AnsiFixedFont = 11,
  AnsiVarFont = 12, SystemFont = 13, DeviceDefaultFont = 14, DefaultPalette = 15,
  SystemFixedFont = 16, DefaultGuiFont = 17, DcBrush = 18, DcPen = 19,
};

// Style, end cap and join share one word. For 0x2201, masking with PsStyleMask gives PsDash,
// PsEndCapMask gives PsEndCapFlat and PsJoinMask gives PsJoinMiter. Round caps and joins are zero,
// so they are found only through the mask, never by testing a bit.
enum PenStyleBits : std::uint32_t {
  PsSolid = 0, PsDash = 1, PsDot = 2, PsDashDot = 3, PsDashDotDot = 4, PsNull = 5,
  PsInsideFrame = 6, PsUserStyle = 7, PsAlternate = 8, PsStyleMask = 0xF,
  PsEndCapRound = 0x000, PsEndCapSquare = 0x100, PsEndCapFlat = 0x200, PsEndCapMask = 0xF00,
  PsJoinRound = 0x0000, PsJoinBevel = 0x1000, PsJoinMiter = 0x2000, PsJoinMask = 0xF000,
  PsGeometric = 0x10000,
};

enum BrushStyleValue : std::uint32_t {
  BsSolid = 0, BsNull = 1, BsHatched = 2, BsPattern = 3, BsDibPattern = 5, BsDibPatternPt = 6,
};

// Left and top alignment are zero and have no enumerator. TaCenter includes the TaRight bit and
// TaBaseline includes the TaBottom bit, so compare the masked value, e.g. (align &
// TaHorizontalMask) == TaCenter, rather than testing single bits.
enum TextAlign : std::uint32_t {
  TaUpdateCp = 1, TaRight = 2, TaCenter = 6, TaHorizontalMask = 6,
  TaBottom = 8, TaBaseline = 24, TaVerticalMask = 24,
};

// emfText uses EtoNoRect to know the rectangle is absent, which moves the advance offset from 72
// to 56. It uses EtoPdy to read advances as 8-byte x,y pairs instead of 4-byte values.
enum TextOptions : std::uint32_t {
  EtoOpaque = 0x2, EtoClipped = 0x4, EtoGlyphIndex = 0x10, EtoNoRect = 0x100, EtoPdy = 0x2000,
};

enum BkMode : std::uint32_t { Transparent = 1, Opaque = 2 };

enum PolyFillMode : std::uint32_t { Alternate = 1, Winding = 2 };

enum StretchMode : std::uint32_t { BlackOnWhite = 1, WhiteOnBlack = 2, ColorOnColor = 3, Halftone = 4 };

enum ArcDirection : std::uint32_t { CounterClockwise = 1, Clockwise = 2 };

enum WorldTransformMode : std::uint32_t { MwtIdentity = 1, MwtLeftMultiply = 2, MwtRightMultiply = 3, MwtSet = 4 };

/// Raster operations of bitmap transfers (source, pattern, destination).
enum RasterOp : std::uint32_t {
  SrcCopy = 0x00CC0020, SrcPaint = 0x00EE0086, SrcAnd = 0x008800C6, SrcInvert = 0x00660046,
  SrcErase = 0x00440328, NotSrcCopy = 0x00330008, NotSrcErase = 0x001100A6, MergeCopy = 0x00C000CA,
  MergePaint = 0x00BB0226, PatCopy = 0x00F00021, PatPaint = 0x00FB0A09, PatInvert = 0x005A0049,
  DstInvert = 0x00550009, Blackness = 0x00000042, Whiteness = 0x00FF0062,
};

/// Mix modes of pens and brushes with what is already drawn (EMR_SETROP2).
enum Rop2 : std::uint32_t {
  R2Black = 1, R2NotMergePen = 2, R2MaskNotPen = 3, R2NotCopyPen = 4, R2MaskPenNot = 5, R2Not = 6,
  R2XorPen = 7, R2NotMaskPen = 8, R2MaskPen = 9, R2NotXorPen = 10, R2Nop = 11, R2MergeNotPen = 12,
  R2CopyPen = 13, R2MergePenNot = 14, R2MergePen = 15, R2White = 16,
};

/// Point kinds of EMR_POLYDRAW.
enum PolyDrawPoint : std::uint8_t { PtCloseFigure = 1, PtLineTo = 2, PtBezierTo = 4, PtMoveTo = 6 };

enum MapMode : std::uint32_t {
  MmText = 1, MmLoMetric = 2, MmHiMetric = 3, MmLoEnglish = 4, MmHiEnglish = 5, MmTwips = 6,
  MmIsotropic = 7, MmAnisotropic = 8,
};

enum RegionMode : std::uint32_t { RgnAnd = 1, RgnOr = 2, RgnXor = 3, RgnDiff = 4, RgnCopy = 5 };

/// The reference device of the metafiles we write: 96 pixels per inch exactly
/// (1920 px over 508 mm), so layout pixels are logical units and device pixels.
constexpr int kDeviceCx = 1920, kDeviceCy = 1440;
// The height keeps the width's ratio: 381 mm is 15 inches, and 15 times 96 is 1440 pixels.
constexpr int kMillimetersCx = 508, kMillimetersCy = 381;

}  // namespace bevaro::emf
