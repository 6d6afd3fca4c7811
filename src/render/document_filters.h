#pragma once
// The export filters that draw whole pages: PDF (with the document's title and
// an outline of its group headers) and HTML (one self-contained file, each page
// a sheet). RegisterExportFormats registers them with the engine's
// own filters, in the order a save dialog offers them.

#include <QSizeF>

#include <string>

#include "engine/prepare/export_filters.h"
#include "graphics/metafile.h"
#include "render/cairo_glyph_font.h"
#include "render/page_export.h"

namespace bevaro {

/// Registers every export filter once; later calls change nothing.
void RegisterExportFormats();

/// The paper a prepared page is to be printed on, in points; a paper size no
/// PDF can hold falls back to the drawing's own size.
QSizeF paperPoints(const TbvEMFPage& page);

class PdfFilter : public TbvExportFilter {
 public:
  PdfFilter(Stream& out, const ExportOptions& options);
  void BeginPage(int, int) override {}
  /// The page played and its outline entries read.
  std::unique_ptr<ReadyPage> MakeReady(const TbvEMFPage& page) const override;
  void PageDrawing(const TbvEMFPage& page, const ReadyPage* ready) override;
  bool WantsTexts() const override { return false; }
  void Text(const CollectedText&) override {}
  void EndPage() override {}
  /// Throws Error when no page was written.
  void EndDocument() override;

 private:
  PdfDocument m_pdf;
  // Filled as pages are made ready, by one thread at a time: the layout
  // thread when pages are written beside it, else the writing one.
  mutable CairoFaces m_faces;
};

/// Each page a sheet: its lines, fills and pictures drawn as SVG under its
/// texts, which stay text (found, selected and copied in a browser).
class HtmlFilter : public TbvExportFilter {
 public:
  HtmlFilter(Stream& out, const ExportOptions& options);
  void BeginPage(int, int) override {}
  void PageDrawing(const TbvEMFPage& page, const ReadyPage*) override;
  void Text(const CollectedText& text) override;
  void EndPage() override;
  void EndDocument() override;
};

/// A text with the characters HTML gives a meaning (& < > ") escaped.
std::string htmlEscaped(const std::string& utf8);

/// The page's drawing without its texts.
Metafile withoutTexts(const Metafile& page);

}  // namespace bevaro
