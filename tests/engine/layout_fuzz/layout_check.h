#pragma once
// Prepares a random layout over its own SQLite file and checks what every
// sound preparation gives:
// - it ends by itself, within the pages its bands could need at most;
// - it reports no error and shows no message box;
// - every marker (record, group, title, summary) prints exactly as often as
//   the data loop shows it: a record dropped for lack of details, or printed
//   by a hidden band, prints none;
// - no text lies outside the printable area of its sheet.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/layout_fuzz/layout_model.h"

namespace bevaro::layoutfuzz {

/// One broken rule: its kind (for shrinking: a simpler layout must break the
/// same one) and what was seen.
struct Violation {
  std::string Kind;
  std::string Detail;
};

/// Writes template.json, data.json, data.sql and data.sqlite into folder.
void writeLayoutFiles(const LayoutModel& model, const std::filesystem::path& folder);

/// Writes the files into folder, prepares the template and checks the pages.
std::vector<Violation> checkLayout(const LayoutModel& model, const std::filesystem::path& folder);

/// The most pages the model's bands could need.
int pageBound(const LayoutModel& model);

/// "kind: detail" lines.
std::string describe(const std::vector<Violation>& violations);

}  // namespace bevaro::layoutfuzz
