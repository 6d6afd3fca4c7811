#include "render/page_export.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>

#include "graphics/image_error.h"
#include "graphics/messages.h"
#include "graphics/metafile.h"
#include "graphics/raster_limits.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "render/emf_player.h"
#include "render/gui_application.h"

namespace bevaro {

namespace {

std::string lowerExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return lowerAscii(path.substr(dot + 1));
}

// The raster a page becomes at a zoom; refused beyond the raster limit before
// anything is allocated (a lying metafile frame or a large zoom).
QSize pixelSize(const Metafile& page, double zoom) {
  const double width = std::max(1.0, std::round(page.Width() * zoom));
  const double height = std::max(1.0, std::round(page.Height() * zoom));
  if (!rasterSizeAllowed(width, height)) throw ImageError(msg::rasterTooLarge(width, height, kMaxRasterPixels));
  return QSize(static_cast<int>(width), static_cast<int>(height));
}

std::string pngBytes(const Metafile& page, double zoom) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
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
  svg.setResolution(static_cast<int>(std::lround(96 * zoom)));
  QPainter painter(&svg);
  playMetafile(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return bytes.toStdString();
}

std::string pdfBytes(const std::vector<const Metafile*>& pages) {
  ensureGuiApplication();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter pdf(&buffer);
  pdf.setCreator("Bevaro");
  pdf.setResolution(96);  // one device unit per layout pixel
  QPainter painter;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Metafile& page = *pages[i];
    const QPageSize size(QSizeF(page.Width() * 72.0 / 96, page.Height() * 72.0 / 96), QPageSize::Point,
                         QString(), QPageSize::ExactMatch);
    pdf.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (i == 0) painter.begin(&pdf);
    else pdf.newPage();
    playMetafile(painter, page, QRectF(0, 0, page.Width(), page.Height()));
  }
  if (painter.isActive()) painter.end();
  return bytes.toStdString();
}

}  // namespace

PageFormat pageFormatOf(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == "png") return PageFormat::Png;
  if (ext == "pdf") return PageFormat::Pdf;
  if (ext == "svg") return PageFormat::Svg;
  throw Error(msg::unsupportedPageFormat(path));
}

QImage renderPage(const Metafile& page, double zoom) {
  ensureGuiApplication();
  QImage image(pixelSize(page, zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  playMetafile(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
  return image;
}

void exportPages(const std::vector<const Metafile*>& pages, const std::string& path, double zoom) {
  const PageFormat format = pageFormatOf(path);
  if (pages.empty()) throw Error(msg::noPagesToWrite());
  std::string bytes;
  switch (format) {
    case PageFormat::Png: bytes = pngBytes(*pages.front(), zoom); break;
    case PageFormat::Svg: bytes = svgBytes(*pages.front(), zoom); break;
    case PageFormat::Pdf: bytes = pdfBytes(pages); break;
  }
  writeFileAtomically(path, bytes);
}

}  // namespace bevaro
