// bevaro template show: one template page drawn as a design view shows it
// (corner marks, band strips with their captions, placeholders, red crosses),
// written as PNG, PDF, SVG or an enhanced metafile.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/template_input.h"
#include "engine/context.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/view.h"
#include "graphics/metafile.h"
#include "graphics/metafile_canvas.h"
#include "platform/text.h"
#include "render/page_export.h"

namespace bevaro::cli {

namespace {

// A page whose paper gives no size is shown on A4.
constexpr int kA4WidthPx = 794, kA4HeightPx = 1123;

bool isEmfPath(const std::string& path) {
  return path.size() >= 4 && lowerAscii(path.substr(path.size() - 4)) == ".emf";
}

// Band captions and their tabs reach a little outside a band's rectangle.
constexpr int kDesignMarginPx = 100;

// An object wholly off the page cannot show; not drawing it also keeps the
// drawing arithmetic of objects stored near the integer limits out of play.
bool reachesPage(const TbvView& view, int width, int height) {
  const Rect r = view.outline();
  return std::int64_t{r.Right} + kDesignMarginPx >= 0 && std::int64_t{r.Bottom} + kDesignMarginPx >= 0 &&
         std::int64_t{r.Left} - kDesignMarginPx <= width && std::int64_t{r.Top} - kDesignMarginPx <= height;
}

/// Draws every object of a page that reaches it in its design appearance, in page order.
Metafile drawDesignPage(TbvPage& page) {
  Metafile m;
  const int width = page.PageMetrics.PageWidthPx > 0 ? page.PageMetrics.PageWidthPx : kA4WidthPx;
  const int height = page.PageMetrics.PageHeightPx > 0 ? page.PageMetrics.PageHeightPx : kA4HeightPx;
  m.SetSize(width, height);
  MetafileCanvas canvas(m);
  EngineContextGuard context;
  engine().OutputMode = kDesignOutput;
  for (const auto& view : page.Objects)
    if (reachesPage(*view, width, height)) view->Draw(canvas);
  canvas.Close();
  return m;
}

int show(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption, kPageOption}});
  const std::string output = a.Output();
  const int pageNumber = a.Page().value_or(1);
  if (!isEmfPath(output)) pageFormatOf(output);  // refuse an unknown format before any work
  const LoadedTemplate t = loadTemplate(a.Input(), std::nullopt);
  TbvPages& pages = t.Report->Pages;
  if (pageNumber > pages.Count()) throw UsageError{msg::pageBeyondEnd(pageNumber, pages.Count(), "il modello")};

  const Metafile page = drawDesignPage(pages.Pages(pageNumber - 1));
  if (isEmfPath(output)) page.SaveToFile(output);
  else exportPages({&page}, output, 1.0);
  return ExitOk;
}

const CommandRegistration showCommand(
    {"template show", "template show FILE.bvf -o OUT.png|.pdf|.svg|.emf [--page N]", show});

}  // namespace

}  // namespace bevaro::cli
