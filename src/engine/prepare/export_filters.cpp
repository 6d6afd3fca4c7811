/*
 * Holds the registry of export filter classes and drives a filter over prepared pages.
 * exportPageTexts is the one per-page sequence: BeginPage, the page's drawing, its collected texts
 * when the filter wants them, then EndPage. exportTexts runs that sequence over pages held in
 * memory. ExportFilterSink runs it for each page handed over during preparation, then ends the
 * document and finishes the file in Finish.
 */
#include "engine/prepare/export_filters.h"

#include <filesystem>

#include "engine/prepare/csv_filter.h"
#include "engine/prepare/xlsx_filter.h"
#include "engine/report.h"
#include "platform/text.h"

namespace bevaro {

namespace {

std::vector<ExportFilterClass>& registry() {
  // A function-local static is built on first use, so registrations made during other static
  // initialisation find it ready.
  static std::vector<ExportFilterClass> classes;  // filled at start-up, read afterwards
  return classes;
}

}  // namespace

const std::vector<ExportFilterClass>& ExportFilterRegistry() { return registry(); }

void RegisterExportFilter(ExportFilterClass filterClass) {
  for (const ExportFilterClass& c : registry())
    if (c.ClassName == filterClass.ClassName) return;
  registry().push_back(std::move(filterClass));
}

const ExportFilterClass* findExportFilter(const std::string& extension) {
  for (const ExportFilterClass& c : registry())
    if (c.Extension == extension) return &c;
  return nullptr;
}

void RegisterEngineExportFilters() {
  RegisterExportFilter({"TbvXlsxFilter", "Cartella di lavoro Excel", "xlsx",
                        [](Stream& out, const ExportOptions& o) { return std::make_unique<XlsxFilter>(out, o); }});
  RegisterExportFilter({"TbvCsvFilter", "CSV (separato da punto e virgola)", "csv",
                        [](Stream& out, const ExportOptions&) { return std::make_unique<CsvFilter>(out); }});
  RegisterExportFilter({"TbvTextLinesFilter", "Testi delle pagine", "txt",
                        [](Stream& out, const ExportOptions&) { return std::make_unique<TextLinesFilter>(out); }});
}

std::string documentTitle(const TbvReport& report, const std::string& templateFile) {
  if (!report.Title.empty()) return report.Title;
  // Only the stem is kept: "reports/sales.rtp" gives "sales".
  return fromUtf8(std::filesystem::path(templateFile).stem().string());
}

void exportPageTexts(TbvExportFilter& filter, const TbvEMFPage& page, const ReadyPage* ready) {
  filter.BeginPage(page.Metafile.Width(), page.Metafile.Height());
  filter.PageDrawing(page, ready);
  if (filter.WantsTexts())
    for (const CollectedText& t : collectPageTexts(page.Metafile)) filter.Text(t);
  filter.EndPage();
}

void exportTexts(const TbvEMFPages& pages, TbvExportFilter& filter,
                 const std::function<bool(int done)>& carryOn) {
  for (int i = 0; i < pages.Count(); ++i) {
    exportPageTexts(filter, pages.Pages(i));
    // carryOn is asked after the page is written, so a stop keeps the pages already done and still
    // ends the document.
    if (carryOn && !carryOn(i + 1)) break;
  }
  filter.EndDocument();
}

void TextLinesFilter::Text(const CollectedText& text) {
  Out.WriteBytes(toUtf8(textLine(m_page, text)) + "\n");
}

// m_file is declared before m_filter, so the temporary file exists when create builds the filter
// on its stream.
ExportFilterSink::ExportFilterSink(const std::string& fileName, const CreateExportFilter& create,
                                   const ExportOptions& options, AtomicFileSet* set)
    : m_file(fileName, set), m_filter(create(m_file.File(), options)) {}

// The index is not used; each page is exported in the order it arrives.
void ExportFilterSink::PageFinished(int, const TbvEMFPage& page) {
  exportPageTexts(*m_filter, page);
}

std::unique_ptr<ReadyPage> ExportFilterSink::MakeReady(const TbvEMFPage& page) const {
  return m_filter->MakeReady(page);
}

void ExportFilterSink::WriteReady(int, const TbvEMFPage& page, const ReadyPage* ready) {
  exportPageTexts(*m_filter, page, ready);
}

void ExportFilterSink::Finish() {
  // The filter ends its document before the file is finished, so its last bytes are in the file
  // before it is put in place.
  m_filter->EndDocument();
  m_file.Finish();
}

}  // namespace bevaro
