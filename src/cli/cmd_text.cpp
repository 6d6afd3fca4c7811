// `bevaro text`: the texts of a prepared report, one line each, as the export
// mechanism sees them: page, x, y, font face, height, style, colour, text
// (TAB-separated, UTF-8), each page in reading order.

#include <iostream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "engine/prepare/page_texts.h"
#include "engine/prepare/prepared_file.h"
#include "platform/text.h"

namespace bevaro::cli {

namespace {

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {});
  readPreparedFile(a.Input(), [](int index, const TbvEMFPage& page) {
    for (const CollectedText& t : collectPageTexts(page.Metafile))
      std::cout << toUtf8(textLine(index + 1, t)) << '\n';
  });
  return ExitOk;
}

const CommandRegistration registration{{"text", "text FILE.bvp", run}};

}  // namespace

}  // namespace bevaro::cli
