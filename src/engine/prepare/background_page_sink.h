#pragma once
// Finished pages written on a thread of their own while the next pages are
// laid out, so that a preparation to a file uses both cores of a machine. The
// sink behind it sees the same pages in the same order as when called
// directly, so the output is the same byte for byte; only a few pages wait
// at once, so memory stays flat however many pages the report has.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/prepare/emf_pages.h"

namespace bevaro {

class BackgroundPageSink : public PageSink {
 public:
  /// Pages waiting beyond this count hold the layout back until one is written.
  static constexpr std::size_t kWaitingPages = 4;

  /// The sink behind must not touch the preparation's state: it runs on the writing thread.
  explicit BackgroundPageSink(std::unique_ptr<PageSink> target);
  /// Without Finish, stops the writing thread, drops the pages still waiting
  /// and abandons the output behind.
  ~BackgroundPageSink() override;
  BackgroundPageSink(const BackgroundPageSink&) = delete;
  BackgroundPageSink& operator=(const BackgroundPageSink&) = delete;

  /// Has the sink behind make the page ready, then queues that with a copy
  /// of the page. Throws what the sink behind threw for an earlier page: no
  /// page goes to it after a failure.
  void PageFinished(int index, const TbvEMFPage& page) override;
  /// Waits until every queued page is written, then finishes the sink behind.
  /// Throws the first failure of either.
  void Finish() override;

 private:
  struct QueuedPage {
    int Index;
    std::unique_ptr<TbvEMFPage> Page;
    std::unique_ptr<ReadyPage> Ready;
    std::exception_ptr NotReady;  // thrown in the page's turn, after the pages before it
  };

  void writePages();
  void stopWriting();

  std::unique_ptr<PageSink> m_target;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::deque<QueuedPage> m_waiting;
  bool m_writing = false;  // the writing thread holds a page taken from the queue
  bool m_stop = false;
  std::exception_ptr m_failure;
  std::thread m_thread;
};

}  // namespace bevaro
