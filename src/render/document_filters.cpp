/*
 * Builds the PDF and HTML export filters and registers them. A PDF page is made ready from its
 * metafile, its paper size in points and the filter's shared faces, with its outline read
 * alongside. PageDrawing adds that page and its outline entries to the document, using a ready
 * page made earlier or making one on the spot. The HTML filter writes the head and styles once.
 * For each page it then writes a sheet div holding the metafile without its text records as inline
 * SVG, each collected text as an absolutely placed span, and a closing div at EndPage.
 */
#include "render/document_filters.h"

#include <algorithm>
#include <cstdio>

#include "engine/prepare/page_outline.h"
#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"
#include "graphics/font.h"
#include "graphics/messages.h"
#include "graphics/metafile.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "render/gui_application.h"

namespace bevaro {

namespace {

// Larger pages than this (200 inches) are refused by PDF readers.
constexpr double kLargestPdfPagePoints = 14400;

// Where a metafile's header holds its length and its number of records.
constexpr std::size_t kHeaderBytesField = 48;
constexpr std::size_t kHeaderRecordsField = 52;

// A PDF page and its outline entries.
struct ReadyPdfPage : ReadyPage {
  // Every page gets the filter's one CairoFaces, so a face's character map is read once per
  // document.
  ReadyPdfPage(const TbvEMFPage& page, CairoFaces& faces)
      : Page(page.Metafile, paperPoints(page), faces), Outline(pageOutline(page.Metafile)) {}
  PdfPage Page;
  std::vector<OutlineEntry> Outline;
};

}  // namespace

void RegisterExportFormats() {
  RegisterExportFilter({"TbvPdfFilter", "Documento PDF", "pdf",
                        [](Stream& out, const ExportOptions& o) { return std::make_unique<PdfFilter>(out, o); }});
  RegisterEngineExportFilters();
  RegisterExportFilter({"TbvHtmlFilter", "Pagina web HTML", "html",
                        [](Stream& out, const ExportOptions& o) { return std::make_unique<HtmlFilter>(out, o); }});
}

QSizeF paperPoints(const TbvEMFPage& page) {
  // Paper sizes are in tenths of a millimetre, 254 to the inch: 2100 becomes 2100 × 72 / 254 ≈
  // 595.3 points.
  const QSizeF paper(page.PaperWidth * 72.0 / 254, page.PaperHeight * 72.0 / 254);
  const auto usable = [](double v) { return v >= 1 && v <= kLargestPdfPagePoints; };
  if (usable(paper.width()) && usable(paper.height())) return paper;
  // The drawing counts 96 pixels per inch, with each side at least one pixel: 794 pixels become
  // 595.5 points.
  return QSizeF(std::max(1, page.Metafile.Width()), std::max(1, page.Metafile.Height())) * (72.0 / 96);
}

PdfFilter::PdfFilter(Stream& out, const ExportOptions& options) : TbvExportFilter(out), m_pdf(out) {
  if (!options.Title.empty()) m_pdf.SetTitle(toUtf8(options.Title));
}

std::unique_ptr<ReadyPage> PdfFilter::MakeReady(const TbvEMFPage& page) const {
  return std::make_unique<ReadyPdfPage>(page, m_faces);
}

void PdfFilter::PageDrawing(const TbvEMFPage& page, const ReadyPage* ready) {
  // This holds a page made here only when none was made ready earlier, and it keeps that page
  // alive through AddPage.
  const std::unique_ptr<ReadyPage> own = ready ? nullptr : MakeReady(page);
  // The ready page must have come from this filter's MakeReady, since the cast does not check its
  // type.
  const auto& pdfPage = static_cast<const ReadyPdfPage&>(ready ? *ready : *own);
  m_pdf.AddPage(pdfPage.Page);
  for (const OutlineEntry& e : pdfPage.Outline) m_pdf.AddOutline(e.Level, toUtf8(e.Text), e.Top);
}

void PdfFilter::EndDocument() {
  // A document with no pages raises an error instead of being finished.
  if (m_pdf.PageCount() == 0) throw Error(msg::noPagesToWrite());
  m_pdf.Finish();
}

std::string htmlEscaped(const std::string& utf8) {
  std::string s;
  // The text is escaped byte by byte: bytes of multi-byte UTF-8 sequences are never these ASCII
  // characters, so they pass through unchanged.
  for (char c : utf8) {
    switch (c) {
      case '&': s += "&amp;"; break;
      case '<': s += "&lt;"; break;
      case '>': s += "&gt;"; break;
      case '"': s += "&quot;"; break;
      default: s += c;
    }
  }
  return s;
}

HtmlFilter::HtmlFilter(Stream& out, const ExportOptions& options) : TbvExportFilter(out) {
  ensureGuiApplication();  // pages are drawn on the writing thread; Qt starts on this one
  Out.WriteBytes("<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                 htmlEscaped(toUtf8(options.Title)) +
                 "</title>\n<style>\n"
                 "body { background: #8a8a8a; margin: 0; padding: 16px 0; }\n"
                 ".sheet { background: #fff; margin: 0 auto 16px; box-shadow: 0 1px 6px rgba(0,0,0,.5); }\n"
                 ".sheet { position: relative; overflow: hidden; }\n"
                 ".sheet svg { position: absolute; left: 0; top: 0; width: 100%; height: 100%; }\n"
                 ".sheet span { position: absolute; white-space: pre; line-height: normal; }\n"
                 "@media print { body { background: none; padding: 0; } "
                 ".sheet { box-shadow: none; margin: 0; break-after: page; } }\n"
                 "</style>\n</head>\n<body>\n");
}

Metafile withoutTexts(const Metafile& page) {
  std::string bytes;
  std::uint32_t records = 0;
  // All other records, the header among them, are copied byte for byte, so the header's total
  // length and record count go stale and are rewritten below.
  for (const EmfRecord& r : readEmfRecords(page.Bytes())) {
    if (r.Type == emf::ExtTextOutA || r.Type == emf::ExtTextOutW) continue;
    bytes += r.Data;
    ++records;
  }
  // Writes v little-endian at byte offset at, as EMF stores its header fields.
  const auto put = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put(kHeaderBytesField, static_cast<std::uint32_t>(bytes.size()));
  put(kHeaderRecordsField, records);
  Metafile m;
  m.SetBytes(std::move(bytes));
  m.SetSize(page.Width(), page.Height());
  return m;
}

void HtmlFilter::PageDrawing(const TbvEMFPage& page, const ReadyPage*) {
  const std::string svg = pageFileBytes(withoutTexts(page.Metafile), PageFormat::Svg, 1.0);
  // Cutting at the svg element drops anything before it, such as the XML declaration.
  const auto start = svg.find("<svg");  // the inline drawing goes without its XML declaration
  if (start == std::string::npos) throw Error(msg::imageNotEncoded("SVG"));
  // The sheet takes the drawing's pixel size, and the stylesheet stretches the SVG over it.
  Out.WriteBytes("<div class=\"sheet\" style=\"width: " + std::to_string(page.Metafile.Width()) +
                 "px; height: " + std::to_string(page.Metafile.Height()) + "px\">\n");
  Out.WriteBytes(std::string_view(svg).substr(start));
}

void HtmlFilter::Text(const CollectedText& t) {
  // A negative height is the em height; a positive one the cell's, of which
  // the em is about four fifths in the fonts reports use.
  const int size = t.FontHeight < 0 ? -t.FontHeight : std::max(1, t.FontHeight * 4 / 5);
  // Eight bytes hold the '#', six hex digits and the terminating NUL.
  char colour[8];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", redOf(t.TextColor), greenOf(t.TextColor), blueOf(t.TextColor));
  std::string style = "left: " + std::to_string(t.X) + "px; top: " + std::to_string(t.Y) +
                      "px; font-size: " + std::to_string(size) + "px; color: " + colour;
  if (!t.FontName.empty()) style += "; font-family: '" + htmlEscaped(toUtf8(t.FontName)) + "', sans-serif";
  if (t.FontStyle & fsBold) style += "; font-weight: bold";
  if (t.FontStyle & fsItalic) style += "; font-style: italic";
  if (t.FontStyle & fsUnderline) style += "; text-decoration: underline";
  Out.WriteBytes("<span style=\"" + style + "\">" + htmlEscaped(toUtf8(t.Text)) + "</span>\n");
}

void HtmlFilter::EndPage() { Out.WriteBytes("</div>\n"); }

void HtmlFilter::EndDocument() { Out.WriteBytes("</body>\n</html>\n"); }

}  // namespace bevaro
