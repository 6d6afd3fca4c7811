#include "render/page_export.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cmath>
#include <exception>

#include "graphics/messages.h"
#include "graphics/metafile.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "render/emf_player.h"
#include "render/gui_application.h"

namespace bevaro {

namespace {

QSize pixelSize(const Metafile& page, double zoom) {
  return QSize(std::max(1, static_cast<int>(std::lround(page.Width() * zoom))),
               std::max(1, static_cast<int>(std::lround(page.Height() * zoom))));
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

}  // namespace

std::string lowerExtension(const std::string& path) {
  const auto dot = path.find_last_of('.');
  const auto slash = path.find_last_of('/');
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
  QImage image(pixelSize(page, zoom), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  playMetafile(painter, page, QRectF(QPointF(0, 0), QSizeF(image.size())));
  return image;
}

std::string pageFileBytes(const Metafile& page, PageFormat format, double zoom) {
  return format == PageFormat::Svg ? svgBytes(page, zoom) : pngBytes(page, zoom);
}

// Qt's PDF writer writes to a device; this one passes the bytes to our stream
// and keeps the first failure, which Qt would only ignore.
class StreamDevice : public QIODevice {
 public:
  explicit StreamDevice(Stream& out) : m_out(out) { open(QIODevice::WriteOnly); }
  bool isSequential() const override { return true; }
  void RethrowFailure() const {
    if (m_failure) std::rethrow_exception(m_failure);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 n) override {
    if (m_failure) return -1;
    try {
      m_out.Write(data, static_cast<std::size_t>(n));
      return n;
    } catch (...) {
      m_failure = std::current_exception();
      return -1;
    }
  }

 private:
  Stream& m_out;
  std::exception_ptr m_failure;
};

PdfDocument::PdfDocument(Stream& out) : m_device(std::make_unique<StreamDevice>(out)) {
  ensureGuiApplication();
  m_writer = std::make_unique<QPdfWriter>(m_device.get());
  m_writer->setCreator("Bevaro");
  m_writer->setResolution(96);  // one device unit per layout pixel
}

PdfDocument::~PdfDocument() {
  if (m_painter.isActive()) m_painter.end();
}

void PdfDocument::AddPage(const Metafile& page, QSizeF points) {
  const QPageSize size(points, QPageSize::Point, QString(), QPageSize::ExactMatch);
  m_writer->setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  if (m_pages++ == 0)
    m_painter.begin(m_writer.get());
  else
    m_writer->newPage();
  playMetafile(m_painter, page, QRectF(QPointF(0, 0), points * (96.0 / 72)));
  checkWrites();
}

void PdfDocument::Finish() {
  if (m_painter.isActive()) m_painter.end();
  checkWrites();
}

void PdfDocument::checkWrites() { m_device->RethrowFailure(); }

void exportPages(const std::vector<const Metafile*>& pages, const std::string& path, double zoom) {
  const PageFormat format = pageFormatOf(path);
  if (pages.empty()) throw Error(msg::noPagesToWrite());
  AtomicFileStream file(path);
  if (format == PageFormat::Pdf) {
    PdfDocument pdf(file);
    for (const Metafile* page : pages)
      pdf.AddPage(*page, QSizeF(page->Width(), page->Height()) * (72.0 / 96));
    pdf.Finish();
  } else {
    file.WriteBytes(pageFileBytes(*pages.front(), format, zoom));
  }
  file.Commit();
}

}  // namespace bevaro
