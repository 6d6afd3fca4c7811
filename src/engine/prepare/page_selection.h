#pragma once
// Output of one chosen page of a report: the other pages pass by.

#include <memory>

#include "engine/prepare/emf_pages.h"

namespace bevaro {

/// Hands only the page with the given 1-based number to the inner sink, as its
/// first page.
class SinglePageSink : public PageSink {
 public:
  SinglePageSink(std::unique_ptr<PageSink> inner, int pageNumber);
  void PageFinished(int index, const TbvEMFPage& page) override;
  /// Throws Error when the report has no such page; nothing is written then.
  void Finish() override;

 private:
  std::unique_ptr<PageSink> m_inner;
  int m_pageNumber;
  int m_seen = 0;
};

}  // namespace bevaro
