// `bevaro render`: plays pages into PNG, PDF or SVG files.

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "graphics/metafile.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "render/page_export.h"

namespace bevaro::cli {

namespace {

/// The pages of the input file: a single enhanced metafile is one page.
std::vector<Metafile> loadPages(const std::string& path) {
  const std::string bytes = readFile(path);
  Metafile page;
  try {
    page.SetBytes(bytes);
  } catch (const Error& e) {
    throw Error(msg::inFile(path, e.what()));
  }
  return {std::move(page)};
}

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption, kPageOption, kZoomOption}});
  const std::string output = a.Output();
  const std::optional<int> page = a.Page();
  const double zoom = a.Zoom();
  const PageFormat format = pageFormatOf(output);  // refuse an unknown format before any work
  const std::vector<Metafile> pages = loadPages(a.Input());
  std::vector<const Metafile*> chosen;
  if (page) {
    if (*page > static_cast<int>(pages.size()))
      throw UsageError{msg::pageBeyondEnd(*page, static_cast<int>(pages.size()), "il file")};
    chosen.push_back(&pages[static_cast<std::size_t>(*page - 1)]);
  } else if (format == PageFormat::Pdf) {
    for (const Metafile& p : pages) chosen.push_back(&p);
  } else {
    chosen.push_back(&pages.front());
  }
  exportPages(chosen, output, zoom);
  return ExitOk;
}

const CommandRegistration registration{
    {"render", "render FILE.emf -o OUT.png|.pdf|.svg [--page N] [--zoom PERCENTO]", run}};

}  // namespace

}  // namespace bevaro::cli
