/*
 * Exports prepared pages into one worksheet through libxlsxwriter. BeginPage and Text buffer a
 * page's texts, and EndPage turns them into rows through the shared TextTable and writes them.
 * EndDocument then sets page breaks and properties, closes the workbook into a temporary file and
 * copies that file onto the output stream. A cell format is made once for each style and number
 * format and then reused. workbook_close also frees the workbook, so m_book is nulled after it and
 * the destructor frees only a workbook that was never closed.
 */
#include "engine/prepare/xlsx_filter.h"

#include <xlsxwriter.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/prepare/prepared_pages_messages.h"
#include "expr/format_value.h"
#include "graphics/font.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/text.h"

namespace bevaro {

namespace {

// Spreadsheets hold at most this many manual page breaks in a sheet.
constexpr std::size_t kMostPageBreaks = 1023;
// The last zero-based row and column indexes a worksheet holds; cells past them are not written.
constexpr unsigned kLastRow = 1048575;
constexpr int kLastColumn = 16383;

std::string decimalsPattern(bool grouped, int decimals) {
  std::string s = grouped ? "#,##0" : "0";
  if (decimals > 0) s += '.' + std::string(static_cast<std::size_t>(decimals), '0');
  return s;
}

// A number pattern's first section read for what a spreadsheet can show
// safely: grouping and the number of decimals.
std::string numberPatternOf(const std::string& pattern) {
  // Only the section before ';' counts: "#,##0.00;(#,##0.00)" reads as grouped with two decimals
  // and gives "#,##0.00".
  const std::string first = pattern.substr(0, pattern.find(';'));
  const auto dot = first.find('.');
  const bool grouped = first.substr(0, dot).find(',') != std::string::npos;
  int decimals = 0;
  if (dot != std::string::npos)
    for (std::size_t i = dot + 1; i < first.size() && (first[i] == '0' || first[i] == '#'); ++i) ++decimals;
  return decimalsPattern(grouped, decimals);
}

// Date patterns share their letters with spreadsheets, except minutes ("nn");
// a pattern with anything else becomes the plain date.
std::string datePatternOf(const std::string& pattern, const char* fallback) {
  std::string s;
  for (char c : pattern) {
    // Any character outside the shared set gives the fallback: "dd/mm/yyyy hh:nn" becomes
    // "dd/mm/yyyy hh:mm", while "ddd, dd" falls back because of the comma.
    if (std::string_view("dmyhnsDMYHNS/:.- ").find(c) == std::string_view::npos) return fallback;
    s += (c == 'n' || c == 'N') ? 'm' : c;
  }
  return s.empty() ? fallback : s;
}

// now() as the system's time, which the workbook stores.
std::time_t clockTime() {
  // The serial from now() is split into parts and rebuilt as local time; tm_isdst -1 lets mktime
  // decide on daylight saving.
  const double serial = now();
  const DateParts d = decodeDate(serial);
  const TimeParts t = decodeTime(serial);
  std::tm local{};
  local.tm_year = d.Year - 1900;
  local.tm_mon = d.Month - 1;
  local.tm_mday = d.Day;
  local.tm_hour = t.Hour;
  local.tm_min = t.Minute;
  local.tm_sec = t.Second;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

}  // namespace

std::string spreadsheetNumberFormat(const ShownValue& value) {
  const DisplayFormat f = DisplayFormat::unpack(value.FormatCode);
  const bool whole = value.Value == std::floor(value.Value);
  if (value.Type == ShownValue::Number) {
    if (f.Kind != fkNumber) return "General";
    switch (f.SubIndex) {
      case 0: return "General";
      case 1: return decimalsPattern(false, f.Decimals);
      // A whole value gets no decimal point: 3 gives "#,##0" and 3.5 gives "#,##0.##".
      case 2: return whole ? "#,##0" : "#,##0.##";
      case 3: return decimalsPattern(true, f.Decimals);
      default: return numberPatternOf(value.Pattern);
    }
  }
  if (f.Kind == fkDate) {
    // A known sub-index uses the shared table's pattern; any other reads the value's own pattern.
    if (f.SubIndex < static_cast<int>(DateFormats.size())) return std::string(DateFormats[f.SubIndex]);
    return datePatternOf(value.Pattern, "dd/mm/yyyy");
  }
  if (f.Kind == fkTime) {
    if (f.SubIndex < static_cast<int>(TimeFormats.size()))
      return datePatternOf(std::string(TimeFormats[f.SubIndex]), "hh:mm:ss");
    return datePatternOf(value.Pattern, "hh:mm:ss");
  }
  // The plain text form of a date-time.
  if (value.Value > -1 && value.Value < 1) return "hh:mm:ss";
  return whole ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm:ss";
}

XlsxFilter::XlsxFilter(Stream& out, const ExportOptions& options) : TbvExportFilter(out), m_title(options.Title) {
  // mkstemp only reserves a unique name, so the descriptor is closed at once and the library opens
  // the path itself. With constant_memory, rows must be written in increasing order, as EndPage
  // writes them.
  std::string name = (std::filesystem::temp_directory_path() / "bevaro-xlsx-XXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) throw Error(msg::cannotWriteSpreadsheet);
  close(fd);
  m_tempFile = name;
  lxw_workbook_options o{};
  o.constant_memory = LXW_TRUE;
  m_book = workbook_new_opt(m_tempFile.c_str(), &o);
  m_sheet = m_book ? workbook_add_worksheet(m_book, "Report") : nullptr;
  if (!m_sheet) throw Error(msg::cannotWriteSpreadsheet);
}

XlsxFilter::~XlsxFilter() {
  if (m_book) lxw_workbook_free(m_book);
  std::error_code ignored;
  // The error_code form keeps the destructor from throwing when the file is already gone.
  std::filesystem::remove(m_tempFile, ignored);
}

lxw_format* XlsxFilter::formatOf(unsigned fontStyle, const std::string& numberFormat) {
  // Only bold, italic and underline reach the sheet, so texts differing in other style bits share
  // a format.
  const unsigned style = fontStyle & (fsBold | fsItalic | fsUnderline);
  // operator[] inserts a null entry for a new key, so the format is made once and then returned
  // from the map.
  auto& f = m_formats[{style, numberFormat}];
  if (f) return f;
  f = workbook_add_format(m_book);
  if (style & fsBold) format_set_bold(f);
  if (style & fsItalic) format_set_italic(f);
  if (style & fsUnderline) format_set_underline(f, LXW_UNDERLINE_SINGLE);
  if (!numberFormat.empty()) format_set_num_format(f, numberFormat.c_str());
  return f;
}

void XlsxFilter::EndPage() {
  const auto rows = m_table.PageRows(m_texts);
  if (rows.empty()) return;
  // Every page after the first is preceded by a blank row, whose index is recorded as a break
  // until the sheet's limit of breaks is reached.
  if (m_row > 0) {
    ++m_row;  // a blank row, as between sheets of paper
    if (m_breaks.size() < kMostPageBreaks) m_breaks.push_back(m_row);
  }
  for (const TableRow& row : rows) {
    if (m_row > kLastRow) return;  // the sheet is full: later rows cannot be shown
    for (const TableCell& cell : row) {
      // Cells come in column order, so the rest of the row lies past the last column too.
      if (cell.Column > kLastColumn) break;
      const auto column = static_cast<lxw_col_t>(cell.Column);
      if (cell.Value) {
        worksheet_write_number(m_sheet, m_row, column, cell.Value->Value,
                               formatOf(cell.FontStyle, spreadsheetNumberFormat(*cell.Value)));
      } else {
        worksheet_write_string(m_sheet, m_row, column, toUtf8(cell.Text).c_str(), formatOf(cell.FontStyle, ""));
      }
    }
    ++m_row;
  }
}

void XlsxFilter::EndDocument() {
  std::vector<lxw_row_t> breaks(m_breaks.begin(), m_breaks.end());
  // worksheet_set_h_pagebreaks takes a zero-terminated array; with no breaks only the terminator
  // is there and the call is skipped.
  breaks.push_back(0);
  if (breaks.size() > 1) worksheet_set_h_pagebreaks(m_sheet, breaks.data());
  std::string title = toUtf8(m_title);
  lxw_doc_properties properties{};
  properties.title = title.data();
  properties.created = clockTime();  // the report's clock: a fixed clock makes the same file twice
  workbook_set_properties(m_book, &properties);
  const lxw_error closed = workbook_close(m_book);
  m_book = nullptr;
  if (closed != LXW_NO_ERROR) throw Error(msg::cannotWriteSpreadsheet);
  std::ifstream in(m_tempFile, std::ios::binary);
  std::vector<char> chunk(1 << 16);
  // The file is copied in 64 KiB chunks; the short final read still writes its gcount() bytes
  // before the loop ends.
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (in.gcount() > 0) Out.Write(chunk.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) throw Error(msg::cannotWriteSpreadsheet);
}

}  // namespace bevaro
