#pragma once
// Measuring text the way GDI measures it: fontconfig finds the face for a family
// name ("Arial" gives Liberation Sans), FreeType gives hinted integer advances at
// the font's pixel height. Measured faces are cached for the whole process, so
// layout can measure after every character.

#include <array>
#include <string>
#include <string_view>

#include "graphics/canvas.h"
#include "graphics/font.h"

namespace bevaro {

class FontMetrics {
 public:
  /// The measurements of a font (name, height, bold and italic count; colour,
  /// underline and rotation do not change widths). Never fails: a family that
  /// fontconfig does not know falls back to its default sans face.
  static const FontMetrics& of(const Font& f);

  /// Sum of the characters' advances (CP1252 text).
  int TextWidth(std::string_view text) const;
  int CharWidth(unsigned char c) const { return m_advances[c]; }
  const TextMetrics& Metrics() const { return m_metrics; }
  /// The em height in pixels, the size a player gives its font engine.
  int EmHeight() const { return m_emHeight; }
  /// The font file and face index that fontconfig chose, and its family name.
  const std::string& FilePath() const { return m_file; }
  int FaceIndex() const { return m_faceIndex; }
  const std::string& Family() const { return m_family; }

  /// Built by of(); public for the cache only.
  FontMetrics(const std::string& name, int height, bool bold, bool italic);

 private:
  std::array<int, 256> m_advances{};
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

}  // namespace bevaro
