/*
 * Opens a page sink for an output path, chosen by its extension: prepared files (.bvp), registered
 * export filters, or picture files (PNG, SVG, EMF). Picture files are one file per page in a
 * numbered series, or a single file when one page is asked for. openPageOutput wraps the chosen
 * sink in a SinglePageSink when a page number is given, then always in a BackgroundPageSink.
 * Picture pages are written into an AtomicFileSet as they finish; that set is either the sink's
 * own set, committed by Finish, or a larger set the caller passes in and commits. numberedPageFile
 * names the files of a series, and pageOfSeries recognises existing ones.
 */
#include "render/page_output.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/prepare/background_page_sink.h"
#include "engine/prepare/export_filters.h"
#include "engine/prepare/page_selection.h"
#include "engine/prepare/prepared_file.h"
#include "graphics/messages.h"
#include "platform/atomic_file_set.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "render/document_filters.h"
#include "render/gui_application.h"
#include "render/page_export.h"

namespace bevaro {

namespace {

enum class PictureFormat { Png, Svg, Emf };

// Whether name is that of a page of the numbered series of path (OUT-0001.png).
bool pageOfSeries(std::string_view name, const std::string& path) {
  // For "OUT.png" the first file is "OUT-0001.png", so the prefix is "OUT-" and the suffix is
  // ".png". Because the name must be at least that long, it has at least four digits:
  // "OUT-12345.png" matches, while "OUT-12a4.png" and "OUT-1.png" do not.
  const std::string first = std::filesystem::path(numberedPageFile(path, 1)).filename().string();
  const std::size_t digitsAt = first.rfind("-0001") + 1;
  const std::string_view prefix = std::string_view(first).substr(0, digitsAt);
  const std::string_view suffix = std::string_view(first).substr(digitsAt + 4);
  if (name.size() < first.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One file per page, all put in place together by Finish (or with a larger
// set), so that neither an abandoned job nor a failure partway changes any of
// the old files.
class PictureFilesSink : public PageSink {
 public:
  PictureFilesSink(const std::string& path, PictureFormat format, double zoom, bool numbered, AtomicFileSet* set)
      : m_path(path), m_format(format), m_zoom(zoom), m_numbered(numbered),
        m_own(set ? nullptr : std::make_unique<AtomicFileSet>(path, [path, numbered](std::string_view name) {
          return numbered ? pageOfSeries(name, path) : name == std::filesystem::path(path).filename().string();
        })),
        m_files(set ? *set : *m_own) {
    // Page 0 makes checkOutputTarget check the first numbered file, while 1 checks the path
    // itself.
    checkOutputTarget(path, numbered ? 0 : 1);  // refused before any page is made
    // Pictures are drawn with Qt on the writing thread; Qt starts on this one.
    if (format != PictureFormat::Emf) ensureGuiApplication();
  }

  void PageFinished(int index, const TbvEMFPage& page) override {
    // Indexes start at 0 and file numbers at 1, so index 0 writes OUT-0001.png.
    AtomicFileStream& file = m_files.Add(m_numbered ? numberedPageFile(m_path, index + 1) : m_path);
    switch (m_format) {
      case PictureFormat::Png:
        file.WriteBytes(pageFileBytes(page.Metafile, PageFormat::Png, m_zoom));
        break;
      case PictureFormat::Svg:
        file.WriteBytes(pageFileBytes(page.Metafile, PageFormat::Svg, m_zoom));
        break;
      case PictureFormat::Emf:
        page.Metafile.SaveToStream(file);
        break;
    }
    file.Close();  // a report of many pages must not hold a file open for each
    ++m_pages;
  }

  void Finish() override {
    // A job that produced no page is an error, and its files are not committed.
    if (m_pages == 0) throw Error(msg::noPagesToWrite());
    // With a caller's set, committing is left to that set's owner.
    if (m_own) m_own->Commit();
  }

 private:
  std::string m_path;
  PictureFormat m_format;
  double m_zoom;
  bool m_numbered;
  int m_pages = 0;
  std::unique_ptr<AtomicFileSet> m_own;
  AtomicFileSet& m_files;
};

std::unique_ptr<PageSink> sinkFor(const std::string& path, const PageOutputOptions& o) {
  const std::string ext = lowerExtension(path);
  // Page 0 means every page, each to its own numbered file.
  const bool numbered = o.Page == 0;
  if (ext == "bvp") return std::make_unique<PreparedFileSink>(path, o.Set);
  RegisterExportFormats();
  // Filters are looked up before the built-in picture formats, so a filter registered for png, svg
  // or emf takes precedence.
  if (const ExportFilterClass* filter = findExportFilter(ext))
    return std::make_unique<ExportFilterSink>(path, filter->Create, o.Export, o.Set);
  if (ext == "png")
    return std::make_unique<PictureFilesSink>(path, PictureFormat::Png, o.Zoom, numbered, o.Set);
  if (ext == "svg")
    return std::make_unique<PictureFilesSink>(path, PictureFormat::Svg, o.Zoom, numbered, o.Set);
  if (ext == "emf")
    return std::make_unique<PictureFilesSink>(path, PictureFormat::Emf, o.Zoom, numbered, o.Set);
  throw Error(msg::unsupportedOutputFormat(path));
}

}  // namespace

std::unique_ptr<PageSink> openPageOutput(const std::string& path,
                                         const PageOutputOptions& options) {
  auto sink = sinkFor(path, options);
  if (options.Page != 0) sink = std::make_unique<SinglePageSink>(std::move(sink), options.Page);
  return std::make_unique<BackgroundPageSink>(std::move(sink));
}

void checkOutputTarget(const std::string& path, int page) {
  const std::string ext = lowerExtension(path);
  // Only picture formats become a series; e.g. "out.png" with page 0 checks "out-0001.png",
  // whereas "out.pdf" checks itself.
  const bool pageSet = page == 0 && (ext == "png" || ext == "svg" || ext == "emf");
  checkReplaceableTarget(pageSet ? numberedPageFile(path, 1) : path);
}

std::string numberedPageFile(const std::string& path, int number) {
  const std::string ext = lowerExtension(path);
  // The extension keeps its original case: "dir/Report.PNG" with number 3 gives
  // "dir/Report-0003.PNG", and a path with no extension just gets the suffix appended. Numbers
  // above 9999 take more digits, e.g. "-12345".
  const std::string stem = ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
  char digits[16];
  std::snprintf(digits, sizeof digits, "-%04d", number);
  return stem + digits + path.substr(stem.size());
}

}  // namespace bevaro
