#pragma once
// Writing pages on a second thread: a finished page waits in a short queue
// while layout goes on with the next, so that laying out and writing share
// two cores. The queue holds a few pages at most, so memory stays flat
// however many pages a report has, and the pages reach the output in order,
// exactly as they would on one thread.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/prepare/emf_pages.h"

namespace bevaro {

class PageQueueSink : public PageSink {
 public:
  /// Pages go to output, in order, on a thread of their own; layout waits
  /// while capacity pages are still to be written.
  explicit PageQueueSink(std::unique_ptr<PageSink> output, std::size_t capacity = 4);
  /// Without Finish, the pages still waiting are dropped and the output is
  /// abandoned, as a sink destroyed without Finish is.
  ~PageQueueSink() override;
  PageQueueSink(const PageQueueSink&) = delete;
  PageQueueSink& operator=(const PageQueueSink&) = delete;

  /// Queues a copy of the page. Throws what the output threw for an earlier
  /// page, so that layout stops soon after a page cannot be written.
  void PageFinished(int index, const TbvEMFPage& page) override;
  /// Waits until every page is written, then finishes the output. Throws what
  /// the output threw.
  void Finish() override;

 private:
  struct Waiting {
    int Index;
    std::unique_ptr<TbvEMFPage> Page;
  };
  void writePages();
  void stop();

  std::unique_ptr<PageSink> m_output;
  std::size_t m_capacity;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<Waiting> m_waiting;
  bool m_closed = false;  // no page comes any more
  std::exception_ptr m_error;
  std::thread m_writer;
};

}  // namespace bevaro
