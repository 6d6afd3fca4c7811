#pragma once
// Reading the template a command was given: a binary .bvf, or a JSON source
// built on the fly.

#include <string>

namespace bevaro {
class TbvReport;
}

namespace bevaro::cli {

/// Loads FILE.bvf or FILE.json into the report. False when the engine reported
/// a damaged template in an error box; throws the system's error for a file
/// that cannot be read.
bool loadReportTemplate(TbvReport& report, const std::string& path);

/// Whether a path ends with an extension (".json"), in any case.
bool hasExtension(const std::string& path, const std::string& extension);

}  // namespace bevaro::cli
