#pragma once
// The prepared pages of a report: one enhanced metafile per page with the
// paper format it is printed on. Pages are drawn through a metafile canvas
// while they are open; a page sink, when set, receives each page as soon as it
// is finished, so that preparing to a file keeps memory flat.

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/printer_settings.h"
#include "graphics/canvas.h"
#include "graphics/metafile.h"

namespace bevaro {

class Stream;
class TbvPage;
class TbvReport;

struct TbvEMFPage {
  std::int16_t PaperSize = 0;
  std::int32_t PaperWidth = 0;
  std::int32_t PaperHeight = 0;
  std::uint8_t Orientation = 0;
  std::uint8_t PageFlag = 0;
  bevaro::PageMetrics PageMetrics;
  bevaro::Metafile Metafile;
  std::unique_ptr<bevaro::Canvas> Canvas;  // open while the page is still drawn
};

/// What a sink makes of a finished page before writing it (see PageSink::MakeReady).
class ReadyPage {
 public:
  virtual ~ReadyPage() = default;
};

/// Where finished pages go when a report is prepared to a file. Destroying a
/// sink without Finish abandons the output: no file is written or changed.
class PageSink {
 public:
  virtual ~PageSink() = default;
  /// A finished page; pages arrive once each, in index order. Throws Error when
  /// the page cannot be written.
  virtual void PageFinished(int index, const TbvEMFPage& page) = 0;
  /// The part of writing a page that needs the page alone and none of the
  /// sink's state, so that a sink written on a thread of its own has it done
  /// on the thread that laid the page out (at the same time as the sink
  /// writes earlier pages), then writes the page with WriteReady. nullptr
  /// when nothing is done ahead.
  virtual std::unique_ptr<ReadyPage> MakeReady(const TbvEMFPage&) const { return nullptr; }
  /// PageFinished with what MakeReady made of the page (nullptr for nothing).
  virtual void WriteReady(int index, const TbvEMFPage& page, const ReadyPage*) { PageFinished(index, page); }
  /// Every page has arrived: completes the output and puts it in place. Throws
  /// Error when it cannot; the old files are then as they were.
  virtual void Finish() = 0;
};

class TbvEMFPages {
 public:
  explicit TbvEMFPages(TbvReport* report) : Report(report) {}
  ~TbvEMFPages();
  TbvEMFPages(const TbvEMFPages&) = delete;
  TbvEMFPages& operator=(const TbvEMFPages&) = delete;

  int Count() const { return static_cast<int>(m_pages.size()); }
  /// The page at index; throws Error for an index outside the list.
  TbvEMFPage& Pages(int index) const;
  /// Frees every page.
  void Clear();
  /// Keeps only the pages at the given indices, in that order; an index
  /// outside the list or named twice throws Error and leaves the pages as they were.
  void KeepPages(const std::vector<int>& indices);

  /// Appends a page in the template page's paper format (scaled by its print
  /// scale) and opens its canvas, which becomes the engine's CurCanvas. Throws
  /// Error for a print scale that gives no usable paper size.
  TbvEMFPage& AddPage(const TbvPage& page);
  /// Ends the drawing of a page (nothing for a page already closed). With a
  /// sink, every closed page not yet handed over, in index order up to the
  /// first page still open, goes to the sink and keeps only its paper fields and
  /// metrics. Throws what the sink throws.
  void ClosePage(int index);

  /// Finished pages go to sink from now on (nullptr: they stay in memory). The
  /// sink is not owned.
  void SetSink(PageSink* sink);
  PageSink* Sink() const { return m_sink; }
  /// The sink's failure that stopped the output, if any.
  std::exception_ptr SinkError() const { return m_sinkError; }
  /// Closes the pages still open, hands them to the sink and finishes it. Throws
  /// Error when the sink failed at any page or cannot finish.
  void FinishOutput();

  /// Writes the prepared-report form of every page. Throws Error for a page
  /// that is still open or was handed to a sink, StreamError when writing fails.
  void SaveToStream(Stream& s) const;
  /// Replaces the pages with those of a prepared-report stream. A damaged stream
  /// throws Error and leaves the pages as they were.
  void LoadFromStream(Stream& s);

  TbvReport* Report;

 protected:
  void handOverFinishedPages();

  std::vector<std::unique_ptr<TbvEMFPage>> m_pages;
  PageSink* m_sink = nullptr;
  int m_handedOver = 0;            // pages before this index went to the sink
  std::exception_ptr m_sinkError;  // the sink's first failure: no later page goes to it
};

}  // namespace bevaro
