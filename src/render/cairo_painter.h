#pragma once
// The part of QPainter the metafile player uses, drawn with cairo: so that
// the one player writes PDF through cairo's PDF surface (fast, text kept as
// text in embedded font subsets) exactly as it paints any Qt device. The
// painter's coordinates are pixels at 96 per inch whatever cairo's unit. It
// keeps cairo's calls in a drawing, so that a page can be walked on one
// thread and written on another.

#include <cairo.h>

#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/cairo_drawing.h"
#include "render/cairo_glyph_font.h"

class QImage;

namespace bevaro {

class CairoPainter {
 public:
  /// The lines a text is drawn with.
  struct TextLines {
    bool Underline = false;
    bool StrikeOut = false;
  };

  /// Draws into out, made to be drawn on a context whose user space is
  /// pixelScale cairo units per painter pixel, with texts in faces of faces.
  /// The drawing and the faces stay the caller's.
  CairoPainter(CairoDrawing& out, double pixelScale, CairoFaces& faces);
  /// Draws the texts still held back.
  ~CairoPainter();
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  /// The faces texts are drawn in.
  CairoFaces& faces() const { return m_faces; }
  void save();
  void restore();
  QTransform transform() const { return m_state.Transform; }
  void setTransform(const QTransform& t) { m_state.Transform = t; }
  void resetTransform() { m_state.Transform = QTransform(); }
  void setRenderHints(QPainter::RenderHints hints, bool on = true) {
    if (hints & QPainter::SmoothPixmapTransform) m_smoothPictures = on;  // vector output: the rest needs nothing
  }
  void setRenderHint(QPainter::RenderHint hint, bool on = true) { setRenderHints(hint, on); }
  void setPen(const QPen& pen) { m_state.Pen = pen; }
  void setBrush(const QBrush& brush) { m_state.Brush = brush; }
  void setCompositionMode(QPainter::CompositionMode mode) { m_state.Mode = mode; }
  /// Difference is the only blend the player asks for; PDF has it.
  bool blendsColours() const { return true; }

  void drawPath(const QPainterPath& path);
  void fillPath(const QPainterPath& path, const QBrush& brush);
  void fillRect(const QRectF& rect, const QBrush& brush);
  void setClipPath(const QPainterPath& path, Qt::ClipOperation op);
  void setClipRect(const QRectF& rect, Qt::ClipOperation op);
  void drawImage(const QRectF& target, const QImage& image, const QRectF& source);
  /// Glyphs of font at positions in the painter's coordinates. chars, when
  /// given, holds the character of each glyph: the PDF then gives those
  /// characters back, not a guess from the face's character map.
  void drawGlyphs(const CairoGlyphFont& font, const QList<quint32>& glyphs, const QList<QPointF>& positions,
                  TextLines lines, std::u32string_view chars = {});

 private:
  struct State {
    QTransform Transform;
    QPen Pen;
    QBrush Brush;
    QPainter::CompositionMode Mode = QPainter::CompositionMode_SourceOver;
    bool CairoSaved = false;  // cairo's state is saved only for a level that clips
  };
  /// Draws the held-back texts, then sets cairo's matrix and operator from
  /// the state; false when the transform squeezes everything flat, and
  /// nothing is to be drawn.
  bool prepare();
  bool setMatrix(const QTransform& t);
  /// Consecutive texts of one font, size, matrix and colour go to cairo as one
  /// run: each drawing operation costs the PDF surface far more than a glyph.
  void flushText();
  void fill(const QPainterPath& path, const QBrush& brush);
  void stroke(const QPainterPath& path, const QPen& pen);
  void setSource(const QBrush& brush);

  void forgetCairoState();

  CairoDrawing& m_out;
  CairoFaces& m_faces;
  QTransform m_device;  // painter pixels to cairo's user space
  State m_state;
  std::vector<State> m_saved;
  // What cairo was last given, so that a run of texts sets it only once.
  std::optional<QTransform> m_matrix;
  cairo_font_face_t* m_face = nullptr;
  double m_fontSize = 0;
  bool m_smoothPictures = false;      // pictures ask the viewer to smooth them when scaled
  std::vector<cairo_glyph_t> m_text;  // held back, drawn in cairo's current state
  std::u32string m_chars;             // their characters, when every run gave them
  std::string m_textUtf8;             // the characters as cairo takes them, made when needed
  std::vector<cairo_text_cluster_t> m_clusters;  // one per glyph
  bool m_textKnown = true;
  bool m_textNeeded = false;          // a glyph held back would not give its character back alone
  bool m_textReady = false;           // cairo's matrix, operator and source are those of the texts
  QRgb m_textColour = 0;
  QPainter::CompositionMode m_textMode = QPainter::CompositionMode_SourceOver;
};

}  // namespace bevaro
