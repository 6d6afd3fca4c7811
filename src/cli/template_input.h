#pragma once
// The one way a command gets a template: a .bvf file, or a .json template
// source built on the fly, with the data modules of --data loaded first so
// that the template's data sources find their datasets.

#include <memory>
#include <optional>
#include <string>

#include "data/data_module.h"
#include "engine/report.h"

namespace bevaro::cli {

/// A template and the data its data sources point into.
struct LoadedTemplate {
  std::unique_ptr<DataModules> Data;  // declared first: it outlives the report
  std::unique_ptr<TbvReport> Report;
};

/// Loads the template at path (".json": a template source, anything else a
/// template file) after the data description at dataPath, when given. Without
/// data no forms exist, so database data sources keep the dataset they name.
/// Throws Error naming the file when it cannot be read, when the source is
/// wrong, and when the template is damaged (after the loader's error box has
/// been shown): a command never goes on with a damaged template.
LoadedTemplate loadTemplate(const std::string& path, const std::optional<std::string>& dataPath);

/// A prepared report (.bvp) is shown or printed as it is; anything else is a template.
bool isPreparedReport(const std::string& path);
/// The prepared report at path read into a new report, or else loadTemplate's template.
LoadedTemplate loadReportOrTemplate(const std::string& path, const std::optional<std::string>& dataPath);

}  // namespace bevaro::cli
