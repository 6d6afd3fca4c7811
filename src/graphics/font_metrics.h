#pragma once
// Measuring text the way GDI measures it: fontconfig finds the face for a family
// name ("Arial" gives Liberation Sans), FreeType gives hinted integer advances at
// the font's pixel height. Measured faces are cached for the whole process, so
// layout can measure after every character.

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "graphics/canvas.h"
#include "graphics/font.h"

namespace bevaro {

class FontMetrics {
 public:
  /// The measurements of a font (name, height, bold and italic count; colour,
  /// underline and rotation do not change widths). Never fails: a family that
  /// fontconfig does not know falls back to its default sans face.
  static const FontMetrics& of(const Font& f);

  /// Sum of the characters' advances (UTF-8 text).
  int TextWidth(std::string_view text) const;
  /// The advance of a character, measured with the face that draws it.
  int CharWidth(char32_t c) const {
    if (c < m_advances.size())
      if (const int a = TableAdvance(c); a >= 0) return a;
    return Lookup(c).Advance;
  }
  /// The family of the face that draws c: empty when this font's own face has
  /// it, else the fallback face fontconfig found for it.
  const std::string& FallbackFamily(char32_t c) const {
    static const std::string own;
    return c < m_advances.size() && TableAdvance(c) >= 0 ? own : Lookup(c).Family;
  }
  /// True when text is ASCII and this font's own face draws every character of it.
  bool DrawsAsciiItself(std::string_view text) const {
    for (const char c : text)
      if (static_cast<unsigned char>(c) >= 0x80 || TableAdvance(static_cast<unsigned char>(c)) < 0) return false;
    return true;
  }
  const TextMetrics& Metrics() const { return m_metrics; }
  /// The em height in pixels, the size a player gives its font engine.
  int EmHeight() const { return m_emHeight; }
  /// The font file and face index that fontconfig chose, and its family name.
  const std::string& FilePath() const { return m_file; }
  int FaceIndex() const { return m_faceIndex; }
  const std::string& Family() const { return m_family; }

  /// Built by of(); public for the cache only.
  FontMetrics(const std::string& name, int height, bool bold, bool italic);
  ~FontMetrics();

 private:
  struct Glyph {
    int Advance = 0;
    std::string Family;  // empty: this font's own face
  };
  const Glyph& Lookup(char32_t c) const;
  /// The table's entry for c (below 256), measured the first time it is asked for.
  int TableAdvance(char32_t c) const {
    const int a = m_advances[c].load(std::memory_order_relaxed);
    return a != kUnmeasured ? a : Measure(c);
  }
  int Measure(char32_t c) const;
  /// The advance of c in this font's own face (its missing-glyph box when it has none).
  int OwnAdvance(char32_t c) const;
  bool HasOwnGlyph(char32_t c) const;

  // Characters below 256 that the own face has; -1 for the others, found by
  // Lookup. Each is measured when first asked for: a report uses few of them,
  // and measuring all at once was most of the time a font took to load.
  static constexpr int kUnmeasured = -2;
  mutable std::array<std::atomic<int>, 256> m_advances;
  int m_height = 0;
  bool m_bold = false, m_italic = false;
  struct FaceHolder;
  std::unique_ptr<FaceHolder> m_face;  // kept open to measure characters beyond the table
  mutable std::mutex m_lookupMutex;    // guards the face and m_more
  mutable std::unordered_map<char32_t, Glyph> m_more;
  TextMetrics m_metrics;
  int m_emHeight = 0;
  std::string m_file;
  int m_faceIndex = 0;
  std::string m_family;
};

/// The font file fontconfig picks for a family and style: path, face index, family.
struct FontMatch {
  std::string File;
  int FaceIndex = 0;
  std::string Family;
};
FontMatch matchFont(const std::string& family, bool bold, bool italic);
/// The family of a face that has character c, for text in family and style;
/// empty when no installed face has it.
std::string fallbackFamily(const std::string& family, bool bold, bool italic, char32_t c);

}  // namespace bevaro
