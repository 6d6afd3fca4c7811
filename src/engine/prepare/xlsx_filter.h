#pragma once
// Prepared pages as one spreadsheet: the texts in rows and columns as on the
// page, numbers and dates as typed cells with the memo's display format turned
// into a number format, bold, italic and underline kept, a blank row and a
// page break between pages. Rows are written as they come (constant memory).

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/prepare/export_filters.h"
#include "engine/prepare/text_table.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace bevaro {

class XlsxFilter : public TbvExportFilter {
 public:
  XlsxFilter(Stream& out, const ExportOptions& options);
  ~XlsxFilter() override;
  void BeginPage(int, int) override { m_texts.clear(); }
  void Text(const CollectedText& text) override { m_texts.push_back(text); }
  void EndPage() override;
  /// Writes the workbook onto the stream. Throws Error when it cannot be made.
  void EndDocument() override;

 private:
  lxw_format* formatOf(unsigned fontStyle, const std::string& numberFormat);

  std::string m_title;
  std::string m_tempFile;  // the library writes its archive to a file of its own
  lxw_workbook* m_book = nullptr;
  lxw_worksheet* m_sheet = nullptr;
  std::map<std::tuple<unsigned, std::string>, lxw_format*> m_formats;  // owned by the workbook
  std::vector<CollectedText> m_texts;  // of the page being exported
  TextTable m_table;
  unsigned m_row = 0;       // the next row to write
  std::vector<unsigned> m_breaks;  // rows starting a new page
};

/// The spreadsheet number format of a shown value: the memo's display format
/// in the spreadsheet's pattern language ("#,##0.00", "dd/mm/yyyy").
std::string spreadsheetNumberFormat(const ShownValue& value);

}  // namespace bevaro
