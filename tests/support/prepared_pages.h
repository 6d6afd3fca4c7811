#pragma once
// Prepared pages made as the page builder makes them: opened with AddPage on a
// template page, drawn on through the engine's current canvas, closed.

#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/prepare/emf_pages.h"
#include "graphics/canvas.h"

namespace bevaro::test {

// A text to write on a page (named apart from the preparation tests' PageText,
// and both headers go into the same test programs).
struct PlacedText {
  int X, Y;
  std::string Text;  // CP1252
};

/// A template page of the given paper (code 256 takes width and height as they are).
inline void setPaper(TbvPage& page, int code, int orientation = 0, int width = 0, int height = 0) {
  page.PaperSize = code;
  page.Orientation = static_cast<std::uint8_t>(orientation);
  page.PaperWidth = width;
  page.PaperHeight = height;
  page.ApplyPaper();
}

/// Opens a page for the template page and writes the texts in Arial 10 on it; it stays open.
inline int openPageWithTexts(TbvEMFPages& pages, const TbvPage& page,
                             const std::vector<PlacedText>& texts) {
  pages.AddPage(page);
  Canvas& c = *engine().CurCanvas;
  c.Brush.Style = bsClear;
  c.Font.SetSize(10);
  for (const auto& t : texts) c.TextOut(t.X, t.Y, t.Text);
  return pages.Count() - 1;
}

/// The same, closed.
inline TbvEMFPage& addPageWithTexts(TbvEMFPages& pages, const TbvPage& page,
                                    const std::vector<PlacedText>& texts) {
  const int index = openPageWithTexts(pages, page, texts);
  pages.ClosePage(index);
  return pages.Pages(index);
}

}  // namespace bevaro::test
