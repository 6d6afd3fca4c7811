/*
 * Runs the output sink on a writer thread fed by a bounded deque. PageFinished copies a page and
 * blocks while the deque is full, writePages pops and writes pages in order, and one condition
 * variable wakes both sides. The first output exception is stored and empties the queue; it is
 * rethrown to layout by the next PageFinished or by Finish. stop closes the queue and joins the
 * writer, so Finish writes the queued pages first.
 */
#include "engine/prepare/page_queue.h"

#include <algorithm>

namespace bevaro {

namespace {

// What the output needs of a finished page: its paper and its drawing.
std::unique_ptr<TbvEMFPage> finishedCopy(const TbvEMFPage& page) {
  auto copy = std::make_unique<TbvEMFPage>();
  copy->PaperSize = page.PaperSize;
  copy->PaperWidth = page.PaperWidth;
  copy->PaperHeight = page.PaperHeight;
  copy->Orientation = page.Orientation;
  copy->PageFlag = page.PageFlag;
  copy->PageMetrics = page.PageMetrics;
  copy->Metafile = page.Metafile;
  return copy;
}

}  // namespace

PageQueueSink::PageQueueSink(std::unique_ptr<PageSink> output, std::size_t capacity)
    : m_output(std::move(output)), m_capacity(std::max<std::size_t>(capacity, 1)), m_writer([this] { writePages(); }) {}

PageQueueSink::~PageQueueSink() {
  {
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
  }
  stop();
}

void PageQueueSink::stop() {
  {
    std::lock_guard lock(m_mutex);
    m_closed = true;
  }
  m_changed.notify_all();
  if (m_writer.joinable()) m_writer.join();
}

void PageQueueSink::PageFinished(int index, const TbvEMFPage& page) {
  auto copy = finishedCopy(page);
  std::unique_lock lock(m_mutex);
  m_changed.wait(lock, [&] { return m_error || m_waiting.size() < m_capacity; });
  if (m_error) std::rethrow_exception(m_error);
  m_waiting.push_back({index, std::move(copy)});
  lock.unlock();
  m_changed.notify_all();
}

void PageQueueSink::Finish() {
  stop();
  if (m_error) std::rethrow_exception(m_error);
  m_output->Finish();
}

void PageQueueSink::writePages() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [&] { return m_closed || !m_waiting.empty(); });
    // The writer returns only once the queue is closed and empty, so pages queued before the close
    // are still written.
    if (m_waiting.empty()) return;  // closed, and every page written
    Waiting next = std::move(m_waiting.front());
    m_waiting.pop_front();
    lock.unlock();
    m_changed.notify_all();
    try {
      m_output->PageFinished(next.Index, *next.Page);
    } catch (...) {
      lock.lock();
      m_error = std::current_exception();
      m_waiting.clear();
      m_changed.notify_all();
      return;
    }
    lock.lock();
  }
}

}  // namespace bevaro
