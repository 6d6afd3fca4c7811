#include "engine/prepare/export_filters.h"

#include "platform/text.h"

namespace bevaro {

namespace {

std::vector<ExportFilterClass>& registry() {
  static std::vector<ExportFilterClass> classes;  // filled at start-up, read afterwards
  return classes;
}

}  // namespace

const std::vector<ExportFilterClass>& ExportFilterRegistry() { return registry(); }

void RegisterExportFilter(ExportFilterClass filterClass) {
  registry().push_back(std::move(filterClass));
}

void exportPageTexts(TbvExportFilter& filter, const TbvEMFPage& page) {
  const auto texts = collectPageTexts(page.Metafile);
  filter.BeginPage(page.Metafile.Width(), page.Metafile.Height());
  for (const CollectedText& t : texts) filter.Text(t);
  filter.EndPage();
}

void exportTexts(const TbvEMFPages& pages, TbvExportFilter& filter,
                 const std::function<bool(int done)>& carryOn) {
  for (int i = 0; i < pages.Count(); ++i) {
    exportPageTexts(filter, pages.Pages(i));
    if (carryOn && !carryOn(i + 1)) break;
  }
  filter.EndDocument();
}

void TextLinesFilter::Text(const CollectedText& text) {
  Out.WriteBytes(toUtf8(textLine(m_page, text)) + "\n");
}

ExportFilterSink::ExportFilterSink(
    const std::string& fileName,
    const std::function<std::unique_ptr<TbvExportFilter>(Stream& out)>& create)
    : m_file(fileName), m_filter(create(m_file)) {}

void ExportFilterSink::PageFinished(int, const TbvEMFPage& page) {
  exportPageTexts(*m_filter, page);
}

void ExportFilterSink::Finish() {
  m_filter->EndDocument();
  m_file.Commit();
}

}  // namespace bevaro
