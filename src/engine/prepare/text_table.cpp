/*
 * Groups a page's collected texts into rows by their tops and into columns by their anchors.
 * m_columns keeps the column numbering across calls, so a column has the same number on every page
 * of the document.
 */
#include "engine/prepare/text_table.h"

#include <algorithm>
#include <cstdlib>

namespace bevaro {

namespace {

// Texts of one band line differ in their tops by their fonts' leading only;
// anchors of one column by rounding only.
constexpr int kRowTolerance = 3;
constexpr int kColumnTolerance = 4;

}  // namespace

int TextTable::columnOf(int anchor) {
  for (std::size_t i = 0; i < m_columns.size(); ++i)
    if (std::abs(m_columns[i] - anchor) <= kColumnTolerance) return static_cast<int>(i);
  m_columns.push_back(anchor);
  return static_cast<int>(m_columns.size() - 1);
}

std::vector<TableRow> TextTable::PageRows(const std::vector<CollectedText>& texts) {
  if (m_columns.empty()) {
    std::vector<int> anchors;
    for (const CollectedText& t : texts) anchors.push_back(t.Anchor);
    std::sort(anchors.begin(), anchors.end());
    for (int a : anchors) columnOf(a);
  }
  std::vector<TableRow> rows;
  int rowTop = 0;
  for (const CollectedText& t : texts) {
    // A row's top is the Y of its first text: tops 10, 12 and 13 share a row, and 14 starts the
    // next.
    if (rows.empty() || t.Y > rowTop + kRowTolerance) {
      rows.emplace_back();
      rowTop = t.Y;
    }
    TableRow& row = rows.back();
    const int column = columnOf(t.Anchor);
    auto cell = std::find_if(row.begin(), row.end(), [&](const TableCell& c) { return c.Column == column; });
    if (cell == row.end()) {
      row.push_back(TableCell{column, t.Text, t.Value, t.FontStyle});
    } else {
      cell->Text += ' ' + t.Text;
      // Joined texts lose their value, so the cell is written as a string.
      cell->Value.reset();
    }
  }
  for (TableRow& row : rows)
    std::stable_sort(row.begin(), row.end(), [](const TableCell& a, const TableCell& b) { return a.Column < b.Column; });
  return rows;
}

}  // namespace bevaro
