/*
 * Builds a page's outline by walking its metafile records. A group begin mark opens an entry, and
 * the trimmed texts drawn after it are joined with single blanks. The next group mark, or the end
 * of the page, closes the entry.
 */
#include "engine/prepare/page_outline.h"

#include <optional>

#include "engine/prepare/page_marks.h"
#include "graphics/emf_reader.h"
#include "graphics/metafile.h"
#include "platform/text.h"

namespace bevaro {

std::vector<OutlineEntry> pageOutline(const Metafile& page) {
  std::vector<OutlineEntry> entries;
  if (page.Empty()) return entries;
  std::optional<OutlineEntry> open;
  const auto close = [&] {
    // A header that drew no visible text is dropped.
    if (open && !trim(open->Text).empty()) entries.push_back(*open);
    open.reset();
  };
  for (const EmfRecord& r : readEmfRecords(page.Bytes())) {
    if (auto g = readGroupHeaderMark(r)) {
      close();
      if (g->Begins) open = OutlineEntry{g->Level, g->Top, {}};
    } else if (open) {
      if (auto t = emfText(r)) {
        const std::string text = trim(fromUtf16(t->Text));
        if (text.empty()) continue;
        if (!open->Text.empty()) open->Text += ' ';
        open->Text += text;
      }
    }
  }
  close();
  return entries;
}

}  // namespace bevaro
