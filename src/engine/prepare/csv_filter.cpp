/*
 * Writes prepared pages as CSV rows. The constructor writes the byte-order mark first, BeginPage
 * and Text gather one page's texts, and EndPage lays them out through the text table.
 */
#include "engine/prepare/csv_filter.h"

#include "platform/text.h"

namespace bevaro {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // how spreadsheets tell UTF-8 from ANSI
constexpr std::string_view kRowEnd = "\r\n";

}  // namespace

std::string csvField(const std::string& text) {
  const bool quoted = text.find_first_of(";\"\r\n") != std::string::npos ||
                      (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quoted) return text;
  std::string s = "\"";
  for (char c : text) {
    if (c == '"') s += '"';
    s += c;
  }
  return s + '"';
}

CsvFilter::CsvFilter(Stream& out) : TbvExportFilter(out) { Out.WriteBytes(kByteOrderMark); }

void CsvFilter::EndPage() {
  const auto rows = m_table.PageRows(m_texts);
  // A blank row between pages, as between the sheets of paper.
  if (!m_firstPage && !rows.empty()) Out.WriteBytes(kRowEnd);
  if (!rows.empty()) m_firstPage = false;
  for (const TableRow& row : rows) {
    std::string line;
    int column = 0;
    for (const TableCell& cell : row) {
      // Empty fields fill the gap up to the cell's column: a cell in column 3 after one in column
      // 0 gives "a;;;b".
      for (; column < cell.Column; ++column) line += ';';
      line += csvField(toUtf8(cell.Text));
    }
    line += kRowEnd;
    Out.WriteBytes(line);
  }
}

}  // namespace bevaro
