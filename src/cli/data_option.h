#pragma once
// The `--data DATA.json` option shared by the commands that prepare or show a
// report: the data modules it describes live as long as the command runs.

#include <memory>
#include <string>
#include <vector>

#include "data/data_module.h"

namespace bevaro::cli {

/// Takes "--data PATH" out of args and loads that description; nullptr when
/// the option is absent. Throws UsageError when PATH is missing or the option
/// is given twice, and Error (the system's message) when the description
/// cannot be loaded.
std::unique_ptr<DataModules> takeDataOption(std::vector<std::string>& args);

}  // namespace bevaro::cli
