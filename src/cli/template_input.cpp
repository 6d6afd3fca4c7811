/*
 * Loads the data modules, then the template from a JSON source or a binary stream, putting the
 * path in front of any reader error and refusing a template whose loading showed an error box; a
 * .bvp path instead loads a prepared report without data.
 */
#include "cli/template_input.h"

#include <algorithm>

#include "cli/messages.h"
#include "engine/prepare/prepared_file.h"
#include "engine/template_json.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/ui_services.h"
#include "render/page_export.h"

namespace bevaro::cli {

namespace {

// The reader recovers from a damaged template by showing its box and leaving
// one empty page; that page must not pass for the template.
bool errorBoxShown() {
  // Looks at every message shown since the last ClearShown and counts one whose icon is Error.
  const auto& shown = headlessUi().Shown();
  return std::any_of(shown.begin(), shown.end(), [](const ShownMessage& m) { return m.Icon == MessageIcon::Error; });
}

}  // namespace

LoadedTemplate loadTemplate(const std::string& path, const std::optional<std::string>& dataPath) {
  LoadedTemplate loaded;
  if (dataPath) loaded.Data = loadDataModules(*dataPath);
  loaded.Report = std::make_unique<TbvReport>();
  loaded.Report->KeepUnresolvedDataSources = !dataPath;
  const std::string bytes = readFile(path);
  // Cleared right before reading, so a box from earlier work is not taken for this template's.
  headlessUi().ClearShown();
  try {
    if (lowerExtension(path) == "json") {
      templateFromJson(*loaded.Report, bytes);
    } else {
      MemoryStream stream(bytes);
      loaded.Report->LoadFromStream(stream);
    }
  } catch (const Error& e) {
    throw Error(msg::inFile(path, e.what()));
  }
  if (errorBoxShown()) throw Error(msg::templateNotLoaded(path));
  return loaded;
}

bool isPreparedReport(const std::string& path) { return lowerExtension(path) == "bvp"; }

LoadedTemplate loadReportOrTemplate(const std::string& path, const std::optional<std::string>& dataPath) {
  // dataPath is ignored for a prepared report and Data stays empty.
  if (!isPreparedReport(path)) return loadTemplate(path, dataPath);
  LoadedTemplate loaded;
  loaded.Report = std::make_unique<TbvReport>();
  LoadPreparedFile(*loaded.Report, path);
  return loaded;
}

}  // namespace bevaro::cli
