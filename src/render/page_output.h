#pragma once
// Prepared pages written to an output file as they are finished: the prepared-
// report file, one PDF, one picture per page, or the texts. The format comes
// from the file's extension. Used by whatever prepares or plays a report to a
// file: it sets the sink on the prepared pages, or feeds it a stored report.

#include <memory>
#include <string>

#include "engine/prepare/emf_pages.h"
#include "engine/prepare/export_filters.h"
#include "platform/atomic_file_set.h"

namespace bevaro {

struct PageOutputOptions {
  int Page = 0;       // 1-based number of the only page to write; 0 for every page
  double Zoom = 1.0;  // pictures only: 1 = 96 pixels per inch
  ExportOptions Export{};  // documents (PDF, HTML, XLSX) only
  AtomicFileSet* Set = nullptr;  // when given, the files are put in place by its Commit, not by Finish
};

/// A sink that writes to path: ".bvp" the prepared-report file; ".pdf" one
/// document with a page of each page's paper size; ".png", ".svg", ".emf" one
/// file per page named after path with the page number (OUT-0001.png), or, for
/// a chosen page, that page to path itself; the extension of a registered
/// export filter (".txt", ".csv", ".xlsx", ".html") one file of that format.
/// Nothing is written or changed until Finish. Pages are written on a thread
/// of their own while the next are laid out. Throws Error for another
/// extension and StreamError when the file cannot be created.
/// Refuses, before anything is prepared, a target that is a folder, a device,
/// a socket or a fifo (for a set of page files, the first page's name); page
/// is PageOutputOptions::Page. Throws StreamError.
void checkOutputTarget(const std::string& path, int page);
std::unique_ptr<PageSink> openPageOutput(const std::string& path,
                                         const PageOutputOptions& options = {});

/// The name of page number (1-based) in a numbered series: OUT-0001.png for OUT.png.
std::string numberedPageFile(const std::string& path, int number);

}  // namespace bevaro
