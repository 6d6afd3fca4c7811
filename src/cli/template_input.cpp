#include "cli/template_input.h"

#include "engine/report.h"
#include "engine/template_json.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace bevaro::cli {

bool hasExtension(const std::string& path, const std::string& extension) {
  return path.size() >= extension.size() && lowerAscii(path.substr(path.size() - extension.size())) == extension;
}

bool loadReportTemplate(TbvReport& report, const std::string& path) {
  headlessUi().ClearShown();
  if (hasExtension(path, ".json")) {
    templateFromJson(report, readFile(path));
  } else {
    MemoryStream bytes(readFile(path));
    report.LoadFromStream(bytes);
  }
  for (const auto& m : headlessUi().Shown())
    if (m.Icon == MessageIcon::Error) return false;
  return true;
}

}  // namespace bevaro::cli
