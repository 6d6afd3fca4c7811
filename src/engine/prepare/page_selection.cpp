/*
 * Forwards only the page whose 0-based index is pageNumber minus 1, renumbered as 0, while
 * counting every page it is given.
 */
#include "engine/prepare/page_selection.h"

#include "engine/prepare/prepared_pages_messages.h"
#include "platform/errors.h"

namespace bevaro {

SinglePageSink::SinglePageSink(std::unique_ptr<PageSink> inner, int pageNumber)
    : m_inner(std::move(inner)), m_pageNumber(pageNumber) {}

void SinglePageSink::PageFinished(int index, const TbvEMFPage& page) {
  ++m_seen;
  if (index + 1 == m_pageNumber) m_inner->PageFinished(0, page);
}

void SinglePageSink::Finish() {
  // Checked at Finish, once the page count is known: page 0, or page 3 of 2, throws.
  if (m_pageNumber < 1 || m_pageNumber > m_seen)
    throw Error(msg::pageDoesNotExist(m_pageNumber, m_seen));
  m_inner->Finish();
}

}  // namespace bevaro
