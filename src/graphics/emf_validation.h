#pragma once
// The strict reading of a metafile: what the tolerant reader and player
// would pass over (a header that miscounts, an object outside the table, an
// offset or a count outside its record) is reported, so that a writer can be
// held to the format.

#include <string>
#include <string_view>
#include <vector>

namespace bevaro {

/// Every fault of a metafile, each as the reader's message naming the record's
/// offset; empty for a sound file. A file the reader refuses gives that one
/// refusal.
std::vector<std::string> emfProblems(std::string_view bytes);

}  // namespace bevaro
