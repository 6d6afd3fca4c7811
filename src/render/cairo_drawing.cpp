/*
 * Records cairo calls and replays them in the same order. Each call becomes one Call entry holding
 * up to six numbers and a Count. Data of variable length, such as glyphs, text bytes, clusters,
 * dashes, patterns and faces, is appended to side lists. DrawOn walks the calls and reads each
 * side list with its own cursor. The destructor releases the patterns and faces.
 */
#include "render/cairo_drawing.h"

#include <algorithm>

namespace bevaro {

// Drops one reference per pattern handed to SetSource, whose reference was taken over, and one per
// face, which SetFontFace referenced itself.
CairoDrawing::~CairoDrawing() {
  for (cairo_pattern_t* p : m_patterns) cairo_pattern_destroy(p);
  for (cairo_font_face_t* f : m_faces) cairo_font_face_destroy(f);
}

// Numbers beyond six are dropped and unused slots stay zero. Count holds either an enum value
// (operator, fill rule, cap, join) or how many entries of a side list belong to this call.
void CairoDrawing::add(Kind what, std::initializer_list<double> numbers, int count) {
  Call& c = m_calls.emplace_back();
  c.What = what;
  c.Count = count;
  std::copy_n(numbers.begin(), std::min<std::size_t>(numbers.size(), 6), c.Numbers);
}

void CairoDrawing::SetSource(cairo_pattern_t* pattern) {
  m_patterns.push_back(pattern);
  add(Kind::SetSource);
}

// With dashes {4, 2} and offset 1, Numbers[0] is 1 and Count is 2. DrawOn then passes the next two
// entries of m_dashes and advances its cursor by 2.
void CairoDrawing::SetDash(const std::vector<double>& dashes, double offset) {
  m_dashes.insert(m_dashes.end(), dashes.begin(), dashes.end());
  add(Kind::SetDash, {offset}, static_cast<int>(dashes.size()));
}

void CairoDrawing::SetFontFace(cairo_font_face_t* face) {
  // Takes its own reference, so the caller's stays the caller's to release.
  m_faces.push_back(cairo_font_face_reference(face));
  add(Kind::SetFontFace);
}

void CairoDrawing::ShowGlyphs(const std::vector<cairo_glyph_t>& glyphs) {
  m_glyphs.insert(m_glyphs.end(), glyphs.begin(), glyphs.end());
  add(Kind::ShowGlyphs, {}, static_cast<int>(glyphs.size()));
}

void CairoDrawing::ShowTextGlyphs(std::string_view utf8, const std::vector<cairo_glyph_t>& glyphs,
                                  const std::vector<cairo_text_cluster_t>& clusters) {
  m_glyphs.insert(m_glyphs.end(), glyphs.begin(), glyphs.end());
  m_utf8 += utf8;
  m_clusters.insert(m_clusters.end(), clusters.begin(), clusters.end());
  // The byte and cluster counts ride in Numbers and the glyph count in Count. For "ab" with two
  // glyphs and two clusters, this gives Numbers {2, 2} and Count 2.
  add(Kind::ShowTextGlyphs, {double(utf8.size()), double(clusters.size())}, static_cast<int>(glyphs.size()));
}

void CairoDrawing::DrawOn(cairo_t* cr) const {
  // Only calls of the matching kind advance each cursor. Side lists are filled in call order, so
  // each call's slice starts where the previous one of its kind ended.
  std::size_t glyph = 0, byte = 0, cluster = 0, dash = 0, pattern = 0, face = 0;
  for (const Call& c : m_calls) {
    const double* n = c.Numbers;
    switch (c.What) {
      case Kind::Save: cairo_save(cr); break;
      case Kind::Restore: cairo_restore(cr); break;
      case Kind::SetMatrix: {
        cairo_matrix_t m;
        cairo_matrix_init(&m, n[0], n[1], n[2], n[3], n[4], n[5]);
        cairo_set_matrix(cr, &m);
        break;
      }
      case Kind::Translate: cairo_translate(cr, n[0], n[1]); break;
      case Kind::Scale: cairo_scale(cr, n[0], n[1]); break;
      case Kind::SetOperator: cairo_set_operator(cr, static_cast<cairo_operator_t>(c.Count)); break;
      case Kind::SetSourceRgba: cairo_set_source_rgba(cr, n[0], n[1], n[2], n[3]); break;
      // Patterns are used in the order they were recorded.
      case Kind::SetSource: cairo_set_source(cr, m_patterns[pattern++]); break;
      case Kind::NewPath: cairo_new_path(cr); break;
      case Kind::MoveTo: cairo_move_to(cr, n[0], n[1]); break;
      case Kind::LineTo: cairo_line_to(cr, n[0], n[1]); break;
      case Kind::CurveTo: cairo_curve_to(cr, n[0], n[1], n[2], n[3], n[4], n[5]); break;
      case Kind::ClosePath: cairo_close_path(cr); break;
      case Kind::Rectangle: cairo_rectangle(cr, n[0], n[1], n[2], n[3]); break;
      case Kind::SetFillRule: cairo_set_fill_rule(cr, static_cast<cairo_fill_rule_t>(c.Count)); break;
      case Kind::Fill: cairo_fill(cr); break;
      case Kind::Clip: cairo_clip(cr); break;
      case Kind::Paint: cairo_paint(cr); break;
      case Kind::SetLineWidth: cairo_set_line_width(cr, n[0]); break;
      case Kind::SetLineCap: cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(c.Count)); break;
      case Kind::SetLineJoin: cairo_set_line_join(cr, static_cast<cairo_line_join_t>(c.Count)); break;
      case Kind::SetMiterLimit: cairo_set_miter_limit(cr, n[0]); break;
      case Kind::SetDash:
        cairo_set_dash(cr, m_dashes.data() + dash, c.Count, n[0]);
        dash += static_cast<std::size_t>(c.Count);
        break;
      case Kind::Stroke: cairo_stroke(cr); break;
      case Kind::SetFontFace: cairo_set_font_face(cr, m_faces[face++]); break;
      case Kind::SetFontSize: cairo_set_font_size(cr, n[0]); break;
      case Kind::ShowGlyphs:
        cairo_show_glyphs(cr, m_glyphs.data() + glyph, c.Count);
        glyph += static_cast<std::size_t>(c.Count);
        break;
      case Kind::ShowTextGlyphs: {
        // The zero flags value leaves clusters in forward order.
        const auto bytes = static_cast<std::size_t>(n[0]), clusters = static_cast<std::size_t>(n[1]);
        cairo_show_text_glyphs(cr, m_utf8.data() + byte, static_cast<int>(bytes), m_glyphs.data() + glyph, c.Count,
                               m_clusters.data() + cluster, static_cast<int>(clusters), cairo_text_cluster_flags_t{});
        glyph += static_cast<std::size_t>(c.Count);
        byte += bytes;
        cluster += clusters;
        break;
      }
    }
  }
}

}  // namespace bevaro
