#pragma once
// Prepared pages as CSV for spreadsheets set up the Italian way: UTF-8 with a
// byte-order mark, ";" between fields, CRLF between rows, texts as the page
// shows them, placed in rows and columns as on the page.

#include <vector>

#include "engine/prepare/export_filters.h"
#include "engine/prepare/text_table.h"

namespace bevaro {

class CsvFilter : public TbvExportFilter {
 public:
  explicit CsvFilter(Stream& out);
  void BeginPage(int, int) override { m_texts.clear(); }
  void Text(const CollectedText& text) override { m_texts.push_back(text); }
  void EndPage() override;
  void EndDocument() override {}

 private:
  std::vector<CollectedText> m_texts;  // of the page being exported
  TextTable m_table;
  bool m_firstPage = true;
};

/// A field as CSV writes it: quoted when it holds ";", a quote or a line
/// break, or starts or ends with a blank, quotes inside doubled.
std::string csvField(const std::string& text);

}  // namespace bevaro
