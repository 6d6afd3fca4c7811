#pragma once
// Preparing a loaded template without touching it: a server loads a template
// once and prepares it on several threads at once. Each run works on its own
// working copy, since a run moves, stretches and fills the objects it prints
// (and user events see and change them), and reads its own data.

#include "engine/prepare/prepare_result.h"

namespace bevaro {

class PageSink;
class RunData;
class TbvReport;

/// Prepares a working copy of loaded (its template, its published properties
/// and its events, without the progress dialog) into sink, resolving data
/// source and dataset names in data before the registry. The pages are handed
/// to sink as they are finished and the output is finished unless the run
/// failed. A failure of the copy or of the sink (with the sink's own message)
/// is the result's error, never thrown; so is a template whose stored form
/// cannot hold one of its texts (a source may hold longer ones than a file).
/// loaded is only read, so several threads may prepare it at once as long as
/// none changes it meanwhile.
PrepareResult prepareCopy(const TbvReport& loaded, PageSink& sink, const RunData& data);

}  // namespace bevaro
