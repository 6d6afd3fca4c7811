#pragma once
// A drawing kept as the cairo calls that make it, to be made on one thread
// and drawn on another: a PDF page's metafile is walked, its texts looked up
// and gathered into runs while the layout goes on, and the thread writing the
// document only hands cairo the calls. Drawing it makes the same calls in the
// same order as drawing directly, so the document is the same byte for byte.

#include <cairo.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace bevaro {

class CairoDrawing {
 public:
  CairoDrawing() = default;
  /// Lets go of the patterns and faces it holds.
  ~CairoDrawing();
  CairoDrawing(const CairoDrawing&) = delete;
  CairoDrawing& operator=(const CairoDrawing&) = delete;

  /// Makes the calls on cr, in the order they were kept.
  void DrawOn(cairo_t* cr) const;

  void Save() { add(Kind::Save); }
  void Restore() { add(Kind::Restore); }
  void SetMatrix(const cairo_matrix_t& m) { add(Kind::SetMatrix, {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}); }
  void Translate(double x, double y) { add(Kind::Translate, {x, y}); }
  void Scale(double x, double y) { add(Kind::Scale, {x, y}); }
  void SetOperator(cairo_operator_t op) { add(Kind::SetOperator, {}, op); }
  void SetSourceRgba(double r, double g, double b, double a) { add(Kind::SetSourceRgba, {r, g, b, a}); }
  /// Takes over the caller's reference to pattern.
  void SetSource(cairo_pattern_t* pattern);

  void NewPath() { add(Kind::NewPath); }
  void MoveTo(double x, double y) { add(Kind::MoveTo, {x, y}); }
  void LineTo(double x, double y) { add(Kind::LineTo, {x, y}); }
  void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) {
    add(Kind::CurveTo, {x1, y1, x2, y2, x3, y3});
  }
  void ClosePath() { add(Kind::ClosePath); }
  void Rectangle(double x, double y, double w, double h) { add(Kind::Rectangle, {x, y, w, h}); }
  void SetFillRule(cairo_fill_rule_t rule) { add(Kind::SetFillRule, {}, rule); }
  void Fill() { add(Kind::Fill); }
  void Clip() { add(Kind::Clip); }
  void Paint() { add(Kind::Paint); }

  void SetLineWidth(double w) { add(Kind::SetLineWidth, {w}); }
  void SetLineCap(cairo_line_cap_t cap) { add(Kind::SetLineCap, {}, cap); }
  void SetLineJoin(cairo_line_join_t join) { add(Kind::SetLineJoin, {}, join); }
  void SetMiterLimit(double limit) { add(Kind::SetMiterLimit, {limit}); }
  void SetDash(const std::vector<double>& dashes, double offset);
  void Stroke() { add(Kind::Stroke); }

  /// Holds a reference to face while the drawing lives.
  void SetFontFace(cairo_font_face_t* face);
  void SetFontSize(double size) { add(Kind::SetFontSize, {size}); }
  void ShowGlyphs(const std::vector<cairo_glyph_t>& glyphs);
  /// clusters: as many as glyphs, one glyph each.
  void ShowTextGlyphs(std::string_view utf8, const std::vector<cairo_glyph_t>& glyphs,
                      const std::vector<cairo_text_cluster_t>& clusters);

 private:
  enum class Kind : unsigned char {
    Save, Restore, SetMatrix, Translate, Scale, SetOperator, SetSourceRgba, SetSource,
    NewPath, MoveTo, LineTo, CurveTo, ClosePath, Rectangle, SetFillRule, Fill, Clip, Paint,
    SetLineWidth, SetLineCap, SetLineJoin, SetMiterLimit, SetDash, Stroke,
    SetFontFace, SetFontSize, ShowGlyphs, ShowTextGlyphs,
  };
  // One call: its numbers, and for the calls with more, how many of the next
  // entries of the lists below are theirs (each list is read in order).
  struct Call {
    Kind What;
    int Count = 0;
    double Numbers[6] = {};
  };
  void add(Kind what, std::initializer_list<double> numbers = {}, int count = 0);

  std::vector<Call> m_calls;
  std::vector<cairo_glyph_t> m_glyphs;
  std::string m_utf8;
  std::vector<cairo_text_cluster_t> m_clusters;
  std::vector<double> m_dashes;
  std::vector<cairo_pattern_t*> m_patterns;
  std::vector<cairo_font_face_t*> m_faces;
};

}  // namespace bevaro
