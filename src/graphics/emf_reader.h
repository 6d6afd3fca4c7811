#pragma once
// Reading any enhanced metafile (ours or another program's): the header, the
// records in order, and what a walk over them needs (bounds of drawing records,
// the text of text records, the selected pen and font).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/bytes.h"
#include "graphics/color.h"
#include "graphics/geometry.h"

namespace bevaro {

/// One record: its type and its bytes (Type and Size fields included).
struct EmfRecord {
  std::uint32_t Type = 0;
  std::string_view Data;
  std::uint64_t Offset = 0;  // within the metafile

  std::uint32_t Size() const { return static_cast<std::uint32_t>(Data.size()); }
  // Fields by offset from the record's start; outside the record they read 0.
  std::uint32_t U32(std::uint64_t off) const { return le32(Data, off); }
  std::int32_t I32(std::uint64_t off) const { return lei32(Data, off); }
  std::int16_t I16(std::uint64_t off) const { return lei16(Data, off); }
  float F32(std::uint64_t off) const { return lef32(Data, off); }
  /// A RectL as stored (right and bottom inclusive).
  Rect RectAt(std::uint64_t off) const { return {I32(off), I32(off + 4), I32(off + 8), I32(off + 12)}; }
  Point PointAt(std::uint64_t off) const { return {I32(off), I32(off + 4)}; }
};

struct EmfSize {
  std::int32_t Cx = 0, Cy = 0;
};

struct EmfHeader {
  Rect Bounds;  // reference-device pixels, inclusive
  Rect Frame;   // hundredths of a millimetre, inclusive
  std::uint32_t Bytes = 0, Records = 0;
  std::uint16_t Handles = 0;
  EmfSize Device, Millimeters, Micrometers;  // Micrometers 0 when the header lacks it

  /// The size of one reference-device pixel in millimetres: from the
  /// micrometre size when the header has it, else from the millimetre size.
  /// False when the header gives no usable device size.
  bool DevicePixelMillimeters(double& x, double& y) const;
  /// The frame in reference-device pixels (left, top, right, bottom), as
  /// floating-point values; falls back to Bounds when the frame is degenerate.
  void FrameInDevicePixels(double& left, double& top, double& right, double& bottom) const;
};

/// Reads the header record. Throws ImageError when the bytes are not a metafile.
EmfHeader readEmfHeader(std::string_view bytes);

/// The records from the header to EOF. Throws ImageError, naming the offset, for
/// a record whose size is not a multiple of 4 or runs past the end, or a file
/// without EOF.
std::vector<EmfRecord> readEmfRecords(std::string_view bytes);

/// The bounds of a drawing record in logical units (from its Bounds field, or
/// from its box or point for records without one); nullopt for other records.
std::optional<Rect> emfDrawingBounds(const EmfRecord& r);

/// How a point-list record draws its points.
struct EmfPolyShape {
  bool Small = false;      // 16-bit points
  bool Bezier = false;     // cubic segments of three points each
  bool FromPosition = false;  // starts at the current position and moves it (the ...TO forms)
  bool Closed = false;     // polygons
  bool Multi = false;      // POLYPOLY...: several figures, each with its count
};

/// The shape of POLYGON, POLYLINE, POLYBEZIER, POLYBEZIERTO, POLYLINETO,
/// POLYPOLYGON, POLYPOLYLINE and their 16-bit forms; nullopt for other records.
std::optional<EmfPolyShape> emfPolyShape(std::uint32_t type);

/// The figures of a point-list record in logical units: one for the single
/// forms, one per count for the POLYPOLY forms. nullopt when the counts and
/// points do not lie inside the record.
std::optional<std::vector<std::vector<Point>>> emfPolyFigures(const EmfRecord& r);

struct EmfText {
  std::u16string Text;
  Point Reference;
  std::uint32_t Options = 0;
  std::uint32_t GraphicsMode = 1;
  Rect Rectangle;                // as stored, right and bottom inclusive
  std::vector<std::int32_t> Dx;  // one advance per character, empty when absent
};

/// The text of EMR_EXTTEXTOUTA/W (ANSI text read as CP1252); nullopt for other
/// records and for a text whose string or advances lie outside the record.
std::optional<EmfText> emfText(const EmfRecord& r);

struct EmfLogFont {
  int Height = 0, Width = 0, Escapement = 0, Orientation = 0, Weight = 0;
  bool Italic = false, Underline = false, StrikeOut = false;
  int CharSet = 0;
  std::u16string FaceName;
  bool operator==(const EmfLogFont&) const = default;
};

/// The font of EMR_EXTCREATEFONTINDIRECTW (its first 92 bytes, whatever tail follows).
EmfLogFont emfLogFont(const EmfRecord& r);

/// Follows object creation, selection, deletion and save/restore through a walk,
/// so that each record can be judged with the pen and font in force.
class EmfObjectTracker {
 public:
  void Apply(const EmfRecord& r);
  /// Width of the selected pen in logical units (stock pens count 1).
  int PenWidth() const;
  /// The selected font, or nullptr while a stock font is selected.
  const EmfLogFont* Font() const;
  Color TextColor() const { return m_state.TextColor; }

 private:
  struct Object {
    std::uint32_t Type = 0;  // the record that created it
    int PenWidth = 1;
    EmfLogFont Font;
  };
  struct State {
    int Pen = -1, Font = -1;  // object indices, -1 for stock
    Color TextColor = clBlack;
  };
  std::vector<std::optional<Object>> m_objects;
  State m_state;
  std::vector<State> m_saved;
};

}  // namespace bevaro
