// `bevaro text`: the texts of a prepared report, one line each, as the export
// mechanism sees them: page, x, y, font face, height, style, colour, text
// (TAB-separated, UTF-8), each page in reading order.

#include <iostream>
#include <string>
#include <vector>

#include "cli/command.h"
#include "engine/prepare/page_texts.h"
#include "engine/prepare/prepared_file.h"
#include "platform/text.h"

namespace bevaro::cli {

namespace {

int run(const std::vector<std::string>& args) {
  if (args.empty()) throw UsageError{"manca il file da leggere"};
  if (args.size() > 1) throw UsageError{"un solo file da leggere"};
  if (!args[0].empty() && args[0][0] == '-') throw UsageError{"opzione sconosciuta: " + args[0]};
  readPreparedFile(args[0], [](int index, const TbvEMFPage& page) {
    for (const CollectedText& t : collectPageTexts(page.Metafile))
      std::cout << toUtf8(textLine(index + 1, t)) << '\n';
  });
  return ExitOk;
}

const CommandRegistration registration{{"text", "text FILE.bvp", run}};

}  // namespace

}  // namespace bevaro::cli
