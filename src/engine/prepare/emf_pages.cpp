// PLACEHOLDER until the prepared-file branch lands.
#include "engine/prepare/emf_pages.h"

#include "engine/context.h"
#include "engine/pages.h"
#include "graphics/canvas.h"
#include "graphics/metafile_canvas.h"

namespace bevaro {

TbvEMFPages::~TbvEMFPages() = default;

void TbvEMFPages::Clear() { m_pages.clear(); }

void TbvEMFPages::AddPage(TbvPage& page) {
  auto p = std::make_unique<TbvEMFPage>();
  p->PaperSize = static_cast<std::int16_t>(page.PaperSize);
  p->PaperWidth = page.PaperWidth;
  p->PaperHeight = page.PaperHeight;
  p->Orientation = page.Orientation;
  p->PageFlag = 1;
  p->PageMetrics = page.PageMetrics;
  p->Metafile.SetSize(page.PageMetrics.PageWidthPx, page.PageMetrics.PageHeightPx);
  p->Canvas = std::make_unique<MetafileCanvas>(p->Metafile);
  engine().CurCanvas = p->Canvas.get();
  m_pages.push_back(std::move(p));
}

void TbvEMFPages::ClosePage(int index) {
  TbvEMFPage& p = *m_pages.at(index);
  if (engine().CurCanvas == p.Canvas.get()) engine().CurCanvas = nullptr;
  p.Canvas.reset();
}

}  // namespace bevaro
