#pragma once
// `bevaro prepare --burst`: one document per record of the outermost data
// band, each written to the file its record names.

#include <string>

#include "engine/prepare/burst.h"
#include "render/page_output.h"

namespace bevaro {
class TbvReport;
}

namespace bevaro::cli {

/// Prepares the documents of a shard into files named by pattern; returns the
/// exit code. Every name is made and checked before the first file is written.
int prepareEachRecord(TbvReport& report, const std::string& pattern, Shard shard, const PageOutputOptions& options,
                      bool terminal);

}  // namespace bevaro::cli
