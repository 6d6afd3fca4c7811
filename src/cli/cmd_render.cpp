// `bevaro render`: plays a prepared report or a single metafile into PDF,
// PNG or SVG files (a prepared report also into .emf, .txt or .bvp).

#include <filesystem>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "engine/prepare/prepared_file.h"
#include "graphics/metafile.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "render/page_export.h"
#include "render/page_output.h"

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

/// A prepared report goes page by page to the output, as a preparation would write it.
int renderPreparedReport(const std::string& input, const std::string& output, std::optional<int> page, double zoom,
                         const std::string& title) {
  const auto sink = openPageOutput(output, {page.value_or(0), zoom, {title}});
  readPreparedFile(input, [&](int index, const TbvEMFPage& p) { sink->PageFinished(index, p); });
  sink->Finish();
  return ExitOk;
}

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kOutputOption, kPageOption, kZoomOption, kTitleOption}});
  const std::string output = a.Output();
  const std::optional<int> page = a.Page();
  const double zoom = a.Zoom();
  const auto title = a.Value(kTitleOption.Name);
  // A prepared report keeps no title: its file's name stands in.
  if (lowerExtension(a.Input()) == "bvp")
    return renderPreparedReport(a.Input(), output, page, zoom,
                                fromUtf8(title ? *title : std::filesystem::path(a.Input()).stem().string()));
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
    {"render",
     "render FILE.bvp|FILE.emf -o OUT.pdf|.png|.svg|.emf|.txt|.csv|.xlsx|.html|.bvp [--page N] [--zoom PERCENTO] "
     "[--title TESTO]",
     run}};

}  // namespace

}  // namespace bevaro::cli
