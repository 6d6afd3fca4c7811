#include "engine/prepare/emf_pages.h"

#include <cmath>
#include <limits>
#include <optional>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/prepared_file.h"
#include "engine/prepare/prepared_pages_messages.h"
#include "engine/report_messages.h"
#include "graphics/metafile_canvas.h"
#include "platform/errors.h"

namespace bevaro {

namespace {

// Nearest integer, halves to even; nullopt when the value is no usable size.
std::optional<int> roundedSize(double v) {
  if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(std::nearbyint(v));
}

// A page record made from a template page: the print scale shrinks or enlarges
// the paper, while the drawing keeps the template page's own coordinates.
std::unique_ptr<TbvEMFPage> scaledPage(const TbvPage& page) {
  const auto refuse = [&]() -> Error {
    return Error(msg::invalidPrintScale(page.ScaleX, page.ScaleY));
  };
  if (page.ScaleX <= 0 || page.ScaleY <= 0) throw refuse();
  const double sx = 100.0 / page.ScaleX, sy = 100.0 / page.ScaleY;
  const auto size = [&](double v) {
    const auto r = roundedSize(v);
    if (!r) throw refuse();
    return *r;
  };
  auto p = std::make_unique<TbvEMFPage>();
  p->PaperSize = static_cast<std::int16_t>(sx != 1 || sy != 1 ? kCustomPaper : page.PaperSize);
  p->PaperWidth = size(page.PaperWidth / sx);
  p->PaperHeight = size(page.PaperHeight / sy);
  p->Orientation = page.Orientation;
  p->PageFlag = 1;
  p->PageMetrics = page.PageMetrics;
  p->PageMetrics.PageWidthPx = size(page.PageMetrics.PageWidthPx / sx);
  p->PageMetrics.PrintWidthPx = size(page.PageMetrics.PrintWidthPx / sx);
  p->PageMetrics.PageHeightPx = size(page.PageMetrics.PageHeightPx / sy);
  p->PageMetrics.PrintHeightPx = size(page.PageMetrics.PrintHeightPx / sy);
  p->Metafile.SetSize(size(sx * p->PageMetrics.PageWidthPx),
                      size(sy * p->PageMetrics.PageHeightPx));
  return p;
}

// The drawing goes; the size stays, since the engine and the preview still
// ask a page for it.
void releaseDrawing(Metafile& m) {
  const int width = m.Width(), height = m.Height();
  m.Clear();
  m.SetSize(width, height);
}

}  // namespace

TbvEMFPages::~TbvEMFPages() { Clear(); }

TbvEMFPage& TbvEMFPages::Pages(int index) const {
  if (index < 0 || index >= Count()) throw Error(msg::listIndexOutOfBounds(index));
  return *m_pages[index];
}

void TbvEMFPages::Clear() {
  for (auto& p : m_pages)
    if (p->Canvas && engine().CurCanvas == p->Canvas.get()) engine().CurCanvas = nullptr;
  m_pages.clear();
  m_handedOver = 0;
  m_sinkError = nullptr;
}

void TbvEMFPages::KeepPages(const std::vector<int>& indices) {
  std::vector<bool> taken(m_pages.size());
  for (int i : indices) {
    Pages(i);  // refuses an index outside the list
    if (taken[i]) throw Error(msg::listIndexOutOfBounds(i));
    taken[i] = true;
  }
  for (std::size_t i = 0; i < m_pages.size(); ++i)
    if (!taken[i] && m_pages[i]->Canvas && engine().CurCanvas == m_pages[i]->Canvas.get()) engine().CurCanvas = nullptr;
  std::vector<std::unique_ptr<TbvEMFPage>> kept;
  for (int i : indices) kept.push_back(std::move(m_pages[i]));
  m_pages = std::move(kept);
}

TbvEMFPage& TbvEMFPages::AddPage(const TbvPage& page) {
  auto p = scaledPage(page);
  p->Canvas = std::make_unique<MetafileCanvas>(p->Metafile);
  engine().CurCanvas = p->Canvas.get();
  return *m_pages.emplace_back(std::move(p));
}

void TbvEMFPages::ClosePage(int index) {
  TbvEMFPage& p = Pages(index);
  if (p.Canvas) {
    if (engine().CurCanvas == p.Canvas.get()) engine().CurCanvas = nullptr;
    p.Canvas.reset();  // completes the metafile
  }
  handOverFinishedPages();
}

void TbvEMFPages::SetSink(PageSink* sink) {
  m_sink = sink;
  m_handedOver = 0;
  m_sinkError = nullptr;
}

void TbvEMFPages::handOverFinishedPages() {
  if (!m_sink || m_sinkError) return;
  while (m_handedOver < Count() && !m_pages[m_handedOver]->Canvas) {
    TbvEMFPage& p = *m_pages[m_handedOver];
    try {
      m_sink->PageFinished(m_handedOver, p);
    } catch (...) {
      m_sinkError = std::current_exception();
      throw;
    }
    releaseDrawing(p.Metafile);
    ++m_handedOver;
  }
}

void TbvEMFPages::FinishOutput() {
  if (!m_sink) return;
  for (int i = m_handedOver; i < Count(); ++i) ClosePage(i);
  if (m_sinkError) std::rethrow_exception(m_sinkError);
  m_sink->Finish();
}

void TbvEMFPages::SaveToStream(Stream& s) const {
  // An open page has no drawing yet and a page handed to a sink none any more;
  // writing either would make a file that cannot be read.
  for (int i = 0; i < Count(); ++i)
    if (m_pages[i]->Metafile.Empty()) throw Error(msg::pageNotFinished(i + 1));
  writePreparedHeader(s, Count());
  for (const auto& p : m_pages) writePreparedPage(s, *p);
}

void TbvEMFPages::LoadFromStream(Stream& s) {
  PreparedFileReader reader(s);
  std::vector<std::unique_ptr<TbvEMFPage>> pages;
  while (auto p = reader.Next()) pages.push_back(std::move(p));
  Clear();
  m_pages = std::move(pages);
}

}  // namespace bevaro
