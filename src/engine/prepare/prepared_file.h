#pragma once
// The prepared-report file (".bvp"): an empty string list, the page count, then
// one record per page (the position of the next record, the paper fields and
// the page's enhanced metafile). Written whole from memory or streamed a page
// at a time while a report is prepared; read whole or a page at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/prepare/emf_pages.h"
#include "platform/atomic_file_set.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {

class TbvReport;

/// A prepared-report stream that cannot be read; Why says what is damaged.
class DamagedPreparedReport : public Error {
 public:
  explicit DamagedPreparedReport(const std::string& why);
  std::string Why;
};

/// Writes what precedes the page records, with the page count given.
void writePreparedHeader(Stream& s, std::int32_t pageCount);
/// Writes one page record, with its drawing, at the stream's position. Throws
/// Error for a file grown past what its positions can hold.
void writePreparedPage(Stream& s, const TbvEMFPage& page);

/// Reads the pages of a prepared-report stream one at a time, refusing damage
/// with DamagedPreparedReport. Memory stays within what the stream holds,
/// whatever its counts and positions claim.
class PreparedFileReader {
 public:
  /// Reads what precedes the page records.
  explicit PreparedFileReader(Stream& s);
  int PageCount() const { return m_count; }
  /// The next page with its drawing and the metrics of its paper; nullptr after the last.
  std::unique_ptr<TbvEMFPage> Next();

 private:
  Stream& m_s;
  int m_count = 0;
  int m_read = 0;
};

/// Streams finished pages into a prepared-report file, written beside the target
/// and put in its place by Finish (or, in a set, by the set's Commit); the page
/// count is filled in then.
class PreparedFileSink : public PageSink {
 public:
  /// Creates the temporary file; throws StreamError when that is impossible.
  explicit PreparedFileSink(const std::string& fileName, AtomicFileSet* set = nullptr);
  void PageFinished(int index, const TbvEMFPage& page) override;
  void Finish() override;

 private:
  OutputFile m_out;
  Stream& m_file;
  std::int32_t m_count = 0;
};

/// The file name with ".bvp" appended when it contains no dot at all.
std::string preparedFileName(const std::string& fileName);

/// Reads a prepared-report file a page at a time, handing each page to take in
/// index order; only one page is in memory at once. A missing file throws the
/// file error, a damaged one an Error naming the file.
void readPreparedFile(const std::string& fileName,
                      const std::function<void(int index, const TbvEMFPage& page)>& take);

/// Loads a prepared-report file into the report's prepared pages. A missing file
/// throws the file error; a damaged one an Error naming the file, and the pages
/// stay as they were.
void LoadPreparedFile(TbvReport& report, const std::string& fileName);
/// Saves the report's prepared pages; a failure leaves an existing file intact.
void SavePreparedFile(const TbvReport& report, const std::string& fileName);

}  // namespace bevaro
