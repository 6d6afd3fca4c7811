// bevaro template show: one template page drawn as a design view shows it
// (corner marks, band strips with their captions, placeholders, red crosses),
// written as PNG, PDF, SVG or an enhanced metafile.

#include <charconv>
#include <string>
#include <vector>

#include "cli/command.h"
#include "engine/context.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/view.h"
#include "graphics/metafile.h"
#include "graphics/metafile_canvas.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "render/page_export.h"

namespace bevaro::cli {

namespace {

// A page whose paper gives no size is shown on A4.
constexpr int kA4WidthPx = 794, kA4HeightPx = 1123;

struct ShowOptions {
  std::string Input, Output;
  int Page = 1;  // 1-based
};

ShowOptions parseOptions(const std::vector<std::string>& args) {
  ShowOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{a + " vuole un valore"};
      return args[++i];
    };
    if (a == "-o") {
      o.Output = value();
    } else if (a == "--page") {
      const std::string& text = value();
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), o.Page);
      if (ec != std::errc() || end != text.data() + text.size() || o.Page < 1)
        throw UsageError{"--page vuole un numero di pagina, non '" + text + "'"};
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"opzione sconosciuta: " + a};
    } else if (o.Input.empty()) {
      o.Input = a;
    } else {
      throw UsageError{"un solo modello da mostrare"};
    }
  }
  if (o.Input.empty()) throw UsageError{"manca il modello da mostrare"};
  if (o.Output.empty()) throw UsageError{"manca -o OUT"};
  return o;
}

bool isEmfPath(const std::string& path) {
  return path.size() >= 4 && lowerAscii(path.substr(path.size() - 4)) == ".emf";
}

/// Draws every object of a page in its design appearance, in page order.
Metafile drawDesignPage(TbvPage& page) {
  Metafile m;
  const int width = page.PageMetrics.PageWidthPx > 0 ? page.PageMetrics.PageWidthPx : kA4WidthPx;
  const int height = page.PageMetrics.PageHeightPx > 0 ? page.PageMetrics.PageHeightPx : kA4HeightPx;
  m.SetSize(width, height);
  MetafileCanvas canvas(m);
  EngineContextGuard context;
  engine().OutputMode = kDesignOutput;
  for (const auto& view : page.Objects) view->Draw(canvas);
  canvas.Close();
  return m;
}

int show(const std::vector<std::string>& args) {
  const ShowOptions o = parseOptions(args);
  if (!isEmfPath(o.Output)) pageFormatOf(o.Output);  // refuse an unknown format before any work
  headlessUi().SetEcho(true);
  MemoryStream bytes(readFile(o.Input));
  TbvReport report;
  report.KeepUnresolvedDataSources = true;  // no forms exist here to find datasets on
  report.LoadFromStream(bytes);
  // A damaged template loads as one empty page after its message box; showing
  // that page as the template would hide the failure.
  for (const auto& shown : headlessUi().Shown())
    if (shown.Icon == MessageIcon::Error) return ExitFailure;
  if (o.Page > report.Pages.Count())
    throw UsageError{"--page " + std::to_string(o.Page) + ": il modello ha " + std::to_string(report.Pages.Count()) +
                     " pagine"};

  const Metafile page = drawDesignPage(report.Pages.Pages(o.Page - 1));
  if (isEmfPath(o.Output)) page.SaveToFile(o.Output);
  else exportPages({&page}, o.Output, 1.0);
  return ExitOk;
}

const CommandRegistration showCommand(
    {"template show", "template show FILE.bvf -o OUT.png|.pdf|.svg|.emf [--page N]", show});

}  // namespace

}  // namespace bevaro::cli
