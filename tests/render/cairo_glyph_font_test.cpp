// PDF texts are drawn with glyph fonts read straight from FreeType, Qt's
// pictures with Qt's glyph fonts: for the same font both must give the same
// glyphs, advances, outlines and lines, or PDF and picture pages part ways.

#include "render/cairo_glyph_font.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/font_metrics.h"
#include "render/glyph_fonts.h"
#include "render/gui_application.h"

namespace bevaro {
namespace {

Font fontOf(const char* name, int height, unsigned style) {
  Font f;
  f.Name = name;
  f.Height = height;
  f.Style = style;
  return f;
}

TEST(CairoGlyphFont, AnswersAsQtsGlyphFontOfTheSameFace) {
  ensureGuiApplication();
  // Latin with accents, a no-break space and a tab (shown as spaces), Polish,
  // Japanese, a character outside the basic plane, and one no face has.
  const QString text = QString::fromUtf8("Totale 1.234,50 \u00E8\u00C9\u00A0\t\u0142\u65E5\U0001D11E\uE000");
  struct Case {
    bevaro::Font Font;
    double Ascent;  // how near: Qt takes a CFF face's ascent rounded, which only moves a strike-out line
  };
  CairoFaces faces;
  for (const Case& c : {Case{fontOf("Arial", -13, 0), 0.02}, Case{fontOf("Arial", -16, fsBold), 0.02},
                        Case{fontOf("Arial", 40, fsItalic), 0.02}, Case{fontOf("Courier New", -9, 0), 0.02},
                        Case{fontOf("DejaVu Sans", -300, 0), 0.02}, Case{fontOf("Standard Symbols PS", -20, 0), 1}}) {
    const Font& f = c.Font;
    SCOPED_TRACE(f.Name + " " + std::to_string(f.Height) + " " + std::to_string(f.Style));
    const CairoGlyphFont ours(f, faces);
    const QRawFont qt = glyphFont(f);
    ASSERT_TRUE(ours.isValid());
    ASSERT_TRUE(qt.isValid());
    EXPECT_EQ(ours.pixelSize(), qt.pixelSize());
    const QList<quint32> glyphs = ours.glyphIndexesForString(text);
    EXPECT_EQ(glyphs, qt.glyphIndexesForString(text));
    const QList<QPointF> advances = ours.advancesForGlyphIndexes(glyphs), qtAdvances = qt.advancesForGlyphIndexes(glyphs);
    ASSERT_EQ(advances.size(), qtAdvances.size());
    for (qsizetype i = 0; i < advances.size(); ++i) EXPECT_DOUBLE_EQ(advances[i].x(), qtAdvances[i].x()) << i;
    EXPECT_DOUBLE_EQ(ours.underlinePosition(), qt.underlinePosition());
    EXPECT_DOUBLE_EQ(ours.lineThickness(), qt.lineThickness());
    EXPECT_NEAR(ours.ascent(), qt.ascent(), c.Ascent);
    for (const quint32 g : glyphs) {
      const QRectF box = ours.pathForGlyph(g).boundingRect(), qtBox = qt.pathForGlyph(g).boundingRect();
      EXPECT_NEAR(box.left(), qtBox.left(), 0.05) << g;
      EXPECT_NEAR(box.top(), qtBox.top(), 0.05) << g;
      EXPECT_NEAR(box.right(), qtBox.right(), 0.05) << g;
      EXPECT_NEAR(box.bottom(), qtBox.bottom(), 0.05) << g;
    }
  }
}

// Where Qt's font database would load another file of the same family and
// style (here the older Liberation Serif beside the one fontconfig picks), a
// PDF text still takes its glyphs from the file it was measured with, the one
// cairo embeds: glyph numbers of the other file drew wrong letters.
TEST(CairoGlyphFont, GlyphsComeFromTheFileTheTextWasMeasuredWith) {
  const Font f = fontOf("Times New Roman", -12, fsBold | fsItalic);
  const FontMetrics& measured = FontMetrics::of(f);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, measured.FilePath().c_str(), measured.FaceIndex(), &face), 0);
  const std::u32string text = U"Perch\u00E9 gi\u00E0 cos\u00EC? \u0141\u00F3d\u017A";
  QList<quint32> expected;
  for (const char32_t c : text) expected.append(FT_Get_Char_Index(face, c));
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  CairoFaces faces;
  EXPECT_EQ(CairoGlyphFont(f, faces).glyphIndexesForString(QString::fromStdU32String(text)), expected);
}

}  // namespace
}  // namespace bevaro
