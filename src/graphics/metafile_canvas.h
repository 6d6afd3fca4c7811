#pragma once
// A canvas that records what is drawn on it as a standard enhanced metafile:
// fonts, pens and brushes become objects created and deleted as the state
// changes, text becomes EMR_EXTTEXTOUTW with the advances layout measured,
// bitmaps EMR_STRETCHDIBITS. Closing the canvas (or destroying it) completes the
// metafile it was made for.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/canvas.h"

namespace bevaro {

class Metafile;
class EmfRecorder;
class FontMetrics;

class MetafileCanvas : public Canvas {
 public:
  /// Records for a metafile whose size (Width, Height) is already set.
  explicit MetafileCanvas(Metafile& target);
  /// Completes the metafile if Close was not called.
  ~MetafileCanvas() override;
  MetafileCanvas(const MetafileCanvas&) = delete;
  MetafileCanvas& operator=(const MetafileCanvas&) = delete;

  /// Writes the final records and hands the bytes to the metafile. Drawing after
  /// Close does nothing.
  void Close();

  void ExtTextOut(int x, int y, unsigned options, const Rect* rect, std::string_view text,
                  std::span<const int> advances) override;
  void Rectangle(int x1, int y1, int x2, int y2) override;
  void FillRect(const Rect& r) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(std::span<const Point> points) override;
  void Polygon(std::span<const Point> points) override;
  using Canvas::StretchDraw;
  void StretchDraw(const Rect& r, const Bitmap& b) override;
  void StretchDraw(const Rect& r, const Metafile& m) override;
  int Save() override;
  void Restore() override;
  void IntersectClipRect(const Rect& r) override;
  void Comment(std::string_view data) override;

 private:
  void Box(std::uint32_t type, int x1, int y1, int x2, int y2);
  /// One text record of the run held in m_wide and m_dx, in Font, from the
  /// top-left corner (x, y) of its first cell.
  void TextRecord(int x, int y, unsigned options, const Rect* rect, const FontMetrics& fm);
  void Poly(std::uint32_t type16, std::uint32_t type32, std::span<const Point> points);

  Metafile* m_target;
  std::unique_ptr<EmfRecorder> m_rec;
  Point m_pos;      // the current position, for the bounds of LineTo
  int m_depth = 0;  // Save calls not yet restored
  // Reused by every text record, so that recording a page allocates nothing per text.
  std::vector<std::int32_t> m_dx;
  std::u16string m_wide;
};

}  // namespace bevaro
