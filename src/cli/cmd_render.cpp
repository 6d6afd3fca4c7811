// `bevaro render`: plays a prepared report or a single metafile into PDF,
// PNG or SVG files (a prepared report also into .emf, .txt or .bvp).

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "cli/command.h"
#include "engine/prepare/prepared_file.h"
#include "graphics/metafile.h"
#include "render/page_export.h"
#include "render/page_output.h"

namespace bevaro::cli {

namespace {

struct RenderOptions {
  std::string Input, Output;
  int Page = 1;        // 1-based
  double Zoom = 100;   // percent
};

double parseNumber(const std::string& option, const std::string& text) {
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !(v > 0))
    throw UsageError{option + " vuole un numero positivo, non '" + text + "'"};
  return v;
}

RenderOptions parseOptions(const std::vector<std::string>& args) {
  RenderOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw UsageError{a + " vuole un valore"};
      return args[++i];
    };
    if (a == "-o") o.Output = value();
    else if (a == "--page") o.Page = static_cast<int>(parseNumber(a, value()));
    else if (a == "--zoom") o.Zoom = parseNumber(a, value());
    else if (!a.empty() && a[0] == '-') throw UsageError{"opzione sconosciuta: " + a};
    else if (o.Input.empty()) o.Input = a;
    else throw UsageError{"un solo file da leggere"};
  }
  if (o.Input.empty()) throw UsageError{"manca il file da leggere"};
  if (o.Output.empty()) throw UsageError{"manca -o OUT"};
  return o;
}

/// The pages of the input file: a single enhanced metafile is one page.
std::vector<Metafile> loadPages(const std::string& path) {
  Metafile page;
  page.LoadFromFile(path);
  return {std::move(page)};
}

bool isPreparedReport(const std::string& path) { return lowerExtension(path) == "bvp"; }

/// A prepared report goes page by page to the output, as a preparation would write it.
int renderPreparedReport(const RenderOptions& o, bool pageChosen) {
  const auto output = openPageOutput(o.Output, {pageChosen ? o.Page : 0, o.Zoom / 100});
  readPreparedFile(o.Input,
                   [&](int index, const TbvEMFPage& page) { output->PageFinished(index, page); });
  output->Finish();
  return ExitOk;
}

int run(const std::vector<std::string>& args) {
  const RenderOptions o = parseOptions(args);
  const bool pageChosen = std::find(args.begin(), args.end(), "--page") != args.end();
  if (isPreparedReport(o.Input)) return renderPreparedReport(o, pageChosen);
  pageFormatOf(o.Output);  // refuse an unknown format before any work
  const std::vector<Metafile> pages = loadPages(o.Input);
  if (o.Page > static_cast<int>(pages.size()))
    throw UsageError{"--page " + std::to_string(o.Page) + ": il file ha " + std::to_string(pages.size()) + " pagine"};
  std::vector<const Metafile*> chosen;
  if (pageFormatOf(o.Output) == PageFormat::Pdf && !pageChosen)
    for (const Metafile& p : pages) chosen.push_back(&p);
  else
    chosen.push_back(&pages[o.Page - 1]);
  exportPages(chosen, o.Output, o.Zoom / 100);
  return ExitOk;
}

const CommandRegistration registration{
    {"render",
     "render FILE.bvp|FILE.emf -o OUT.pdf|.png|.svg|.emf|.txt|.bvp [--page N] [--zoom PERCENTO]",
     run}};

}  // namespace

}  // namespace bevaro::cli
