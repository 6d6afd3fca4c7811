#pragma once
// Writing played pages to files: PNG and SVG for one page, PDF for any number.
// Files are replaced only when the whole output was made.

#include <cairo.h>

#include <QImage>
#include <QPainter>
#include <QSizeF>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "render/cairo_drawing.h"

namespace bevaro {

class CairoFaces;
class Metafile;
class Stream;

enum class PageFormat { Png, Pdf, Svg };

/// The extension of a file name in lower case, without the dot; empty when there is none.
std::string lowerExtension(const std::string& path);

/// The format a file name asks for by its extension; throws Error for others.
PageFormat pageFormatOf(const std::string& path);

/// A page played on white at a zoom (1 = 96 pixels per inch).
QImage renderPage(const Metafile& page, double zoom);

/// The file of one page as PNG or SVG at a zoom. Throws Error when it cannot be encoded.
std::string pageFileBytes(const Metafile& page, PageFormat format, double zoom);

/// A page made ready for a PdfDocument: its metafile walked and its texts
/// gathered into runs. This needs nothing of the document, so a page can be
/// made ready on one thread while another writes the pages before it.
class PdfPage {
 public:
  /// A page of the given size in points, with the metafile filling it; its
  /// texts take their faces from faces.
  PdfPage(const Metafile& page, QSizeF points, CairoFaces& faces);
  QSizeF Paper() const { return m_paper; }
  double PointsPerPixelY() const { return m_pointsPerPixelY; }
  const CairoDrawing& Drawing() const { return m_drawing; }

 private:
  QSizeF m_paper;  // whole points
  double m_pointsPerPixelY;
  CairoDrawing m_drawing;
};

/// A PDF document written page by page onto a stream, so that only the page
/// being played is held in memory. Drawn through cairo's PDF surface: text
/// stays text, in subsets of the fonts it was laid out with.
class PdfDocument {
 public:
  explicit PdfDocument(Stream& out);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  /// Throws what writing to the stream threw.
  void AddPage(const PdfPage& page);
  int PageCount() const { return m_pages; }
  /// The document's title (UTF-8), shown by readers in place of the file name.
  void SetTitle(const std::string& title);
  /// An outline entry (bookmark) pointing at y, in the page's layout pixels, on
  /// the page added last; it nests under the last entry of a lower level.
  void AddOutline(int level, const std::string& text, int y);
  /// Writes what ends the document. Throws what writing to the stream threw.
  void Finish();

 private:
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length);
  void checkWrites();

  Stream& m_out;
  std::exception_ptr m_failure;  // the stream's first failure; cairo only knows that it failed
  cairo_surface_t* m_surface;
  cairo_t* m_cr = nullptr;
  int m_pages = 0;
  double m_pointsPerPixelY = 0.75;        // of the page added last
  std::vector<std::pair<int, int>> m_outline;  // the open entries: level and id, outermost first
};

/// Writes pages to a file in the format its name asks for. PNG and SVG take the
/// first page only. Throws Error or StreamError when the file cannot be written.
void exportPages(const std::vector<const Metafile*>& pages, const std::string& path, double zoom);

}  // namespace bevaro
