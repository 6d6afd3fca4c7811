#pragma once
// The texts of prepared pages as a table, for the spreadsheet-like exports:
// texts on one line of a page share a row, and texts that start at the same
// place (the memo's left edge) share a column across the whole document.

#include <optional>
#include <string>
#include <vector>

#include "engine/prepare/page_texts.h"

namespace bevaro {

struct TableCell {
  int Column = 0;
  std::string Text;                // as the page shows it; texts meeting in one cell joined by a blank
  std::optional<ShownValue> Value; // only for a cell of one text with a value
  unsigned FontStyle = 0;          // of the cell's first text
};

using TableRow = std::vector<TableCell>;  // by column

class TextTable {
 public:
  /// The rows of one page, top to bottom. texts come sorted as collectPageTexts sorts them.
  /// Columns found on the first page are numbered left to right; a column first seen
  /// on a later page is numbered after those known, since earlier rows are written.
  std::vector<TableRow> PageRows(const std::vector<CollectedText>& texts);

 private:
  int columnOf(int anchor);
  std::vector<int> m_columns;  // each column's anchor, by column number
};

}  // namespace bevaro
