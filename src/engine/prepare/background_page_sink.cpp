/*
 * Hands each finished page from the layout thread to a writing thread through a bounded queue
 * guarded by one mutex and one condition variable. PageFinished copies the page and has the target
 * sink make it ready before taking the lock, so that work overlaps the writing of earlier pages.
 * writePages takes pages in order and calls WriteReady outside the lock. A failure on the writing
 * thread is stored, empties the queue and is rethrown by the next PageFinished or by Finish.
 * Finish waits for an empty queue and an idle writer, joins the thread, then finishes the target.
 */
#include "engine/prepare/background_page_sink.h"

namespace bevaro {

namespace {

// What a sink reads of a finished page: its paper, metrics and drawing.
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

BackgroundPageSink::BackgroundPageSink(std::unique_ptr<PageSink> target)
    : m_target(std::move(target)), m_thread([this] { writePages(); }) {}

BackgroundPageSink::~BackgroundPageSink() { stopWriting(); }

void BackgroundPageSink::PageFinished(int index, const TbvEMFPage& page) {
  // Outside the lock: the writing thread goes on meanwhile.
  auto copy = finishedCopy(page);
  std::unique_ptr<ReadyPage> ready;
  std::exception_ptr notReady;
  try {
    ready = m_target->MakeReady(page);
  } catch (...) {
    notReady = std::current_exception();
  }
  std::unique_lock lock(m_lock);
  // Blocks while kWaitingPages pages wait; a stored failure wakes it too, so the layout never
  // waits on a writer that has stopped.
  m_changed.wait(lock, [this] { return m_waiting.size() < kWaitingPages || m_failure; });
  if (m_failure) std::rethrow_exception(m_failure);
  m_waiting.push_back({index, std::move(copy), std::move(ready), notReady});
  m_changed.notify_all();
}

void BackgroundPageSink::Finish() {
  {
    std::unique_lock lock(m_lock);
    m_changed.wait(lock, [this] { return (m_waiting.empty() && !m_writing) || m_failure; });
  }
  stopWriting();
  if (m_failure) std::rethrow_exception(m_failure);
  m_target->Finish();
}

void BackgroundPageSink::writePages() {
  std::unique_lock lock(m_lock);
  for (;;) {
    m_changed.wait(lock, [this] { return !m_waiting.empty() || m_stop; });
    if (m_stop) return;
    QueuedPage next = std::move(m_waiting.front());
    m_waiting.pop_front();
    // Set before the lock is released, so Finish cannot see an empty queue while this page is
    // still being written.
    m_writing = true;
    m_changed.notify_all();  // room in the queue
    lock.unlock();
    std::exception_ptr failure;
    try {
      // A MakeReady failure is thrown here, in the page's own turn, so the pages queued before it
      // are still written first.
      if (next.NotReady) std::rethrow_exception(next.NotReady);
      m_target->WriteReady(next.Index, *next.Page, next.Ready.get());
    } catch (...) {
      failure = std::current_exception();
    }
    next.Page.reset();
    next.Ready.reset();
    lock.lock();
    m_writing = false;
    if (failure) {
      m_failure = failure;
      m_waiting.clear();
    }
    m_changed.notify_all();
    if (m_failure) return;
  }
}

void BackgroundPageSink::stopWriting() {
  {
    std::lock_guard lock(m_lock);
    m_stop = true;
    m_waiting.clear();
  }
  m_changed.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

}  // namespace bevaro
