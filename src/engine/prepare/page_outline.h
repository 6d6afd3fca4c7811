#pragma once
// The entries a page gives a document's outline: one per group header band
// drawn on it, with the header's texts, its level and its top.

#include <string>
#include <vector>

namespace bevaro {

class Metafile;

struct OutlineEntry {
  int Level = 0;     // 0 for the outermost group
  int Top = 0;       // layout pixels from the top of the page
  std::string Text;  // the header's texts in drawing order, joined by blanks (CP1252)
  bool operator==(const OutlineEntry&) const = default;
};

/// The group headers marked on a page, in drawing order. A header without
/// texts is named by nothing and left out. Throws ImageError for a damaged metafile.
std::vector<OutlineEntry> pageOutline(const Metafile& page);

}  // namespace bevaro
