#include "render/page_output.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/prepare/export_filters.h"
#include "engine/prepare/page_selection.h"
#include "engine/prepare/prepared_file.h"
#include "graphics/messages.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "render/document_filters.h"
#include "render/page_export.h"

namespace bevaro {

namespace {

enum class PictureFormat { Png, Svg, Emf };

// One file per page, each kept under its temporary name until Finish, so that
// an abandoned job changes none of the old files.
class PictureFilesSink : public PageSink {
 public:
  PictureFilesSink(const std::string& path, PictureFormat format, double zoom, bool numbered)
      : m_path(path), m_format(format), m_zoom(zoom), m_numbered(numbered) {}

  void PageFinished(int index, const TbvEMFPage& page) override {
    auto file = std::make_unique<AtomicFileStream>(m_numbered ? numberedPageFile(m_path, index + 1)
                                                              : m_path);
    switch (m_format) {
      case PictureFormat::Png:
        file->WriteBytes(pageFileBytes(page.Metafile, PageFormat::Png, m_zoom));
        break;
      case PictureFormat::Svg:
        file->WriteBytes(pageFileBytes(page.Metafile, PageFormat::Svg, m_zoom));
        break;
      case PictureFormat::Emf:
        page.Metafile.SaveToStream(*file);
        break;
    }
    file->Close();  // a report of many pages must not hold a file open for each
    m_files.push_back(std::move(file));
  }

  void Finish() override {
    if (m_files.empty()) throw Error(msg::noPagesToWrite());
    for (auto& f : m_files) f->Commit();
  }

 private:
  std::string m_path;
  PictureFormat m_format;
  double m_zoom;
  bool m_numbered;
  std::vector<std::unique_ptr<AtomicFileStream>> m_files;
};

std::unique_ptr<PageSink> sinkFor(const std::string& path, const PageOutputOptions& o) {
  const std::string ext = lowerExtension(path);
  const bool numbered = o.Page == 0;
  if (ext == "bvp") return std::make_unique<PreparedFileSink>(path);
  RegisterExportFormats();
  if (const ExportFilterClass* filter = findExportFilter(ext))
    return std::make_unique<ExportFilterSink>(path, filter->Create, o.Export);
  if (ext == "png")
    return std::make_unique<PictureFilesSink>(path, PictureFormat::Png, o.Zoom, numbered);
  if (ext == "svg")
    return std::make_unique<PictureFilesSink>(path, PictureFormat::Svg, o.Zoom, numbered);
  if (ext == "emf")
    return std::make_unique<PictureFilesSink>(path, PictureFormat::Emf, o.Zoom, numbered);
  throw Error(msg::unsupportedOutputFormat(path));
}

}  // namespace

std::unique_ptr<PageSink> openPageOutput(const std::string& path,
                                         const PageOutputOptions& options) {
  auto sink = sinkFor(path, options);
  if (options.Page == 0) return sink;
  return std::make_unique<SinglePageSink>(std::move(sink), options.Page);
}

std::string numberedPageFile(const std::string& path, int number) {
  const std::string ext = lowerExtension(path);
  const std::string stem = ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
  char digits[16];
  std::snprintf(digits, sizeof digits, "-%04d", number);
  return stem + digits + path.substr(stem.size());
}

}  // namespace bevaro
