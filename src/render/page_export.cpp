/*
 * Turns played metafile pages into PNG, SVG or PDF bytes and files. PNG renders the page onto a
 * white raster with renderPage and encodes it, while SVG plays the same page through a
 * QSvgGenerator of the same pixel size. For PDF, each PdfPage first plays its metafile into a
 * CairoDrawing, and PdfDocument then lays those drawings onto a cairo PDF surface that streams
 * bytes to the caller's Stream, page after page, ending with Finish. A stream failure caught in
 * the write callback is kept and rethrown after each page and at the end; exportPages writes
 * through an atomic file that is committed only when everything succeeded.
 */
#include "render/page_export.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <cairo-pdf.h>

#include <cmath>
#include <cstdio>
#include <exception>

#include "graphics/image_error.h"
#include "graphics/messages.h"
#include "graphics/metafile.h"
#include "graphics/raster_limits.h"
#include "platform/convert.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "render/cairo_painter.h"
#include "render/emf_player.h"
#include "render/gui_application.h"

namespace bevaro {

namespace {

// The raster a page becomes at a zoom; refused beyond the raster limit before
// anything is allocated (a lying metafile frame or a large zoom).
QSize pixelSize(const Metafile& page, double zoom) {
  // Rounded to whole pixels and at least 1, so an empty frame still makes a 1×1 image; e.g. a
  // width of 793.7 at zoom 1.5 gives 1190.55, which becomes 1191.
  const double width = std::max(1.0, std::round(page.Width() * zoom));
  const double height = std::max(1.0, std::round(page.Height() * zoom));
  if (!rasterSizeAllowed(width, height)) throw ImageError(msg::rasterTooLarge(width, height, kMaxRasterPixels));
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::string pngBytes(const Metafile& page, double zoom) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // renderPage has already checked the raster size, so a failure here means only that encoding
  // failed.
  if (!renderPage(page, zoom).save(&buffer, "PNG")) throw Error(msg::imageNotEncoded("PNG"));
  return bytes.toStdString();
}

std::string svgBytes(const Metafile& page, double zoom) {
  ensureGuiApplication();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const QSize size = pixelSize(page, zoom);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  // The resolution follows the zoom, so zoom 1 is 96 dots per inch and zoom 2 is 192.
  svg.setResolution(static_cast<int>(std::lround(96 * zoom)));
  QPainter painter(&svg);
  playMetafile(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
  // Ending the painter completes the SVG output into the buffer, so it has to come before the
  // bytes are copied out.
  painter.end();
  return bytes.toStdString();
}

}  // namespace

std::string lowerExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  // A dot before the last slash belongs to a folder name, so "out.d/page" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lowerAscii(path.substr(dot + 1));
}

PageFormat pageFormatOf(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == "png") return PageFormat::Png;
  if (ext == "pdf") return PageFormat::Pdf;
  if (ext == "svg") return PageFormat::Svg;
  throw Error(msg::unsupportedPageFormat(path));
}

QImage renderPage(const Metafile& page, double zoom) {
  ensureGuiApplication();
  // RGB32 has no alpha, so the white fill is the page's background wherever the metafile draws
  // nothing.
  QImage image(pixelSize(page, zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  playMetafile(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
  return image;
}

std::string pageFileBytes(const Metafile& page, PageFormat format, double zoom) {
  // Only Png or Svg reach this function from exportPages; every format other than Svg is encoded
  // as PNG.
  return format == PageFormat::Svg ? svgBytes(page, zoom) : pngBytes(page, zoom);
}

PdfDocument::PdfDocument(Stream& out)
    : m_out(out), m_surface(cairo_pdf_surface_create_for_stream(&PdfDocument::write, this, 1, 1)) {
  cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATOR, "Bevaro");
  // The report's clock, so that a fixed clock makes the same document twice.
  const std::string created = FormatDateTime("yyyy-mm-dd'T'hh:nn:ss", now(), FormatSettings());
  cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_CREATE_DATE, created.c_str());
}

PdfDocument::~PdfDocument() {
  if (m_cr) cairo_destroy(m_cr);
  // An unfinished document is abandoned: what cairo still writes goes to a
  // stream the caller throws away.
  cairo_surface_destroy(m_surface);
}

cairo_status_t PdfDocument::write(void* closure, const unsigned char* data, unsigned int length) {
  auto* self = static_cast<PdfDocument*>(closure);
  // Exceptions must not pass through cairo's C code, so they are stored and rethrown later by
  // checkWrites. Once one is stored, later writes are refused without touching the stream, so the
  // stored exception is always the first.
  if (self->m_failure) return CAIRO_STATUS_WRITE_ERROR;
  try {
    self->m_out.Write(data, length);
    return CAIRO_STATUS_SUCCESS;
  } catch (...) {
    self->m_failure = std::current_exception();
    return CAIRO_STATUS_WRITE_ERROR;
  }
}

PdfPage::PdfPage(const Metafile& page, QSizeF points, CairoFaces& faces)
    // Whole points, as printers and viewers name paper sizes.
    : m_paper(std::max(1.0, std::round(points.width())), std::max(1.0, std::round(points.height()))),
      m_pointsPerPixelY(page.Height() > 0 ? m_paper.height() / page.Height() : 0.75) {
  // The painter scales by 72/96, so a target given in pixels (points × 96/72) comes back out in
  // points.
  CairoPainter painter(m_drawing, 72.0 / 96, faces);
  playMetafile(painter, page, QRectF(QPointF(0, 0), points * (96.0 / 72)));
}

void PdfDocument::AddPage(const PdfPage& page) {
  // The previous page is ended before the size changes, because the new size applies to the page
  // that is drawn next. The context is created only after the first size has been set.
  if (m_pages++ > 0) cairo_show_page(m_cr);
  cairo_pdf_surface_set_size(m_surface, page.Paper().width(), page.Paper().height());
  if (!m_cr) m_cr = cairo_create(m_surface);
  // Save and restore keep one page's cairo state from carrying over into the next page.
  cairo_save(m_cr);
  page.Drawing().DrawOn(m_cr);
  cairo_restore(m_cr);
  m_pointsPerPixelY = page.PointsPerPixelY();
  checkWrites();
}

void PdfDocument::SetTitle(const std::string& title) {
  cairo_pdf_surface_set_metadata(m_surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
}

void PdfDocument::AddOutline(int level, const std::string& text, int y) {
  // Before any page exists there is nothing to point at, so the entry is dropped.
  if (m_pages == 0) return;
  while (!m_outline.empty() && m_outline.back().first >= level) m_outline.pop_back();
  const int parent = m_outline.empty() ? CAIRO_PDF_OUTLINE_ROOT : m_outline.back().second;
  char target[64];
  // m_pages is the 1-based number of the page added last; y becomes points, so 400 pixels at 0.75
  // gives 300.00, and a negative y is clamped to the top.
  std::snprintf(target, sizeof target, "page=%d pos=[0 %.2f]", m_pages, std::max(0.0, y * m_pointsPerPixelY));
  const int id = cairo_pdf_surface_add_outline(m_surface, parent, text.c_str(), target,
                                               static_cast<cairo_pdf_outline_flags_t>(0));
  m_outline.emplace_back(level, id);
}

void PdfDocument::Finish() {
  if (m_cr) {
    cairo_destroy(m_cr);
    m_cr = nullptr;
  }
  cairo_surface_finish(m_surface);
  checkWrites();
}

void PdfDocument::checkWrites() {
  if (m_failure) std::rethrow_exception(m_failure);
  // The context's status is used while one exists, otherwise the surface's.
  const cairo_status_t status = m_cr ? cairo_status(m_cr) : cairo_surface_status(m_surface);
  if (status != CAIRO_STATUS_SUCCESS) throw Error(msg::imageNotEncoded("PDF"));
}

void exportPages(const std::vector<const Metafile*>& pages, const std::string& path, double zoom) {
  const PageFormat format = pageFormatOf(path);
  if (pages.empty()) throw Error(msg::noPagesToWrite());
  AtomicFileStream file(path);
  if (format == PageFormat::Pdf) {
    PdfDocument pdf(file);
    CairoFaces faces;
    for (const Metafile* page : pages)
      pdf.AddPage(PdfPage(*page, QSizeF(page->Width(), page->Height()) * (72.0 / 96), faces));
    pdf.Finish();
  } else {
    file.WriteBytes(pageFileBytes(*pages.front(), format, zoom));
  }
  // Reached only when every write succeeded; an exception before this leaves the old file
  // unchanged.
  file.Commit();
}

}  // namespace bevaro
