#pragma once
// Export filters: classes that write prepared pages to a file of their own
// format. The engine keeps a registry of them and hands each page's texts to a
// filter in reading order; filters that draw pages take the page's drawing.
// The text-lines filter serves the ".txt" output.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/prepare/emf_pages.h"
#include "engine/prepare/page_texts.h"
#include "platform/atomic_file_set.h"
#include "platform/stream.h"

namespace bevaro {

/// What a filter offers; it writes to the stream it was created on.
class TbvExportFilter {
 public:
  explicit TbvExportFilter(Stream& out) : Out(out) {}
  virtual ~TbvExportFilter() = default;
  /// Asked once before anything is exported; false ends the export.
  virtual bool Proceed() { return true; }
  /// Page size in layout pixels.
  virtual void BeginPage(int width, int height) = 0;
  /// As PageSink::MakeReady, for the page's drawing: must not touch the filter's state.
  virtual std::unique_ptr<ReadyPage> MakeReady(const TbvEMFPage&) const { return nullptr; }
  /// The whole page, after BeginPage and before its texts, with what
  /// MakeReady made of it (nullptr when it was not asked).
  virtual void PageDrawing(const TbvEMFPage&, const ReadyPage*) {}
  /// False for filters that draw pages and need no texts collected.
  virtual bool WantsTexts() const { return true; }
  /// The page's texts, sorted by y and then x.
  virtual void Text(const CollectedText& text) = 0;
  virtual void EndPage() = 0;
  virtual void EndDocument() = 0;

 protected:
  Stream& Out;
};

/// What a document export knows beyond its pages.
struct ExportOptions {
  std::string Title;  // the document's title
};

class TbvReport;

/// The title of a report's documents: its Title, else the name of its
/// template's file (UTF-8) without folder and extension.
std::string documentTitle(const TbvReport& report, const std::string& templateFile);

using CreateExportFilter = std::function<std::unique_ptr<TbvExportFilter>(Stream& out, const ExportOptions& options)>;

struct ExportFilterClass {
  std::string ClassName;
  std::string Description;  // shown in a save dialog's list of formats
  std::string Extension;    // without the dot, lower case
  CreateExportFilter Create;
};

/// The registered filter classes, in registration order.
const std::vector<ExportFilterClass>& ExportFilterRegistry();
/// Adds a class; a class name already registered keeps its first registration.
void RegisterExportFilter(ExportFilterClass filterClass);
/// The class writing files of an extension (lower case, no dot); nullptr for none.
const ExportFilterClass* findExportFilter(const std::string& extension);

/// The filters of the engine itself: text lines (.txt), CSV and XLSX.
void RegisterEngineExportFilters();

/// Tells the filter a page begins, gives it the page's drawing (with what the
/// filter made ready of it, if anything) and texts and ends the page.
/// Throws ImageError for a damaged drawing.
void exportPageTexts(TbvExportFilter& filter, const TbvEMFPage& page, const ReadyPage* ready = nullptr);
/// Exports every page, then ends the document. carryOn is asked after each page
/// (with the pages done) and stops the export when it says false.
void exportTexts(const TbvEMFPages& pages, TbvExportFilter& filter,
                 const std::function<bool(int done)>& carryOn);

/// Writes each text as one line (textLine, in UTF-8) with the page number.
class TextLinesFilter : public TbvExportFilter {
 public:
  using TbvExportFilter::TbvExportFilter;
  void BeginPage(int, int) override { ++m_page; }
  void Text(const CollectedText& text) override;
  void EndPage() override {}
  void EndDocument() override {}

 private:
  int m_page = 0;
};

/// Streams finished pages through a filter into a file, written beside the
/// target and put in its place by Finish (or, in a set, by the set's Commit).
class ExportFilterSink : public PageSink {
 public:
  /// Creates the temporary file and the filter on it; throws StreamError.
  ExportFilterSink(const std::string& fileName, const CreateExportFilter& create, const ExportOptions& options,
                   AtomicFileSet* set = nullptr);
  void PageFinished(int index, const TbvEMFPage& page) override;
  std::unique_ptr<ReadyPage> MakeReady(const TbvEMFPage& page) const override;
  void WriteReady(int index, const TbvEMFPage& page, const ReadyPage* ready) override;
  void Finish() override;

 private:
  OutputFile m_file;
  std::unique_ptr<TbvExportFilter> m_filter;
};

}  // namespace bevaro
