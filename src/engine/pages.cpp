/*
 * Owns the template pages of a report and their objects. A page pushes its paper fields through
 * the shared printer settings on construction and after each load, taking back what they accept.
 * Deleting a page keeps subreport objects' SubPage numbers in step: subreports showing the deleted
 * page are marked, and on earlier pages erased, while those showing later pages shift down by one.
 */
#include "engine/pages.h"

#include "engine/context.h"
#include "engine/report_messages.h"
#include "engine/subreport_view.h"
#include "engine/template_records.h"
#include "engine/view.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace bevaro {

TbvPage::TbvPage() { ApplyPaper(); }

TbvPage::~TbvPage() {
  while (!Objects.empty()) {
    // The object leaves the list before it is freed, so while its destructor runs, Objects holds
    // only the objects not yet freed.
    std::unique_ptr<TbvView> last = std::move(Objects.back());
    Objects.pop_back();
    last.reset();
  }
}

void TbvPage::ApplyPaper() {
  auto& prn = printerSettings();
  try {
    prn.SetPaper(PaperSize, PaperWidth, Orientation, PaperHeight);
  } catch (const Error&) {
    // A paper the settings reject is retried as custom paper with the same width and height.
    prn.SetPaper(kCustomPaper, PaperWidth, Orientation, PaperHeight);
  }
  PaperSize = prn.PaperSize;
  PaperWidth = prn.PaperWidth;
  PaperHeight = prn.PaperHeight;
  Orientation = prn.Orientation;
  prn.ComputePageMetrics(PageMetrics);
}

void TbvPage::LoadFromStream(Stream& s, int version) {
  readRecord(pageRecord(), *this, s, version);
  ApplyPaper();
}

void TbvPage::SaveToStream(Stream& s) const { writeRecord(pageRecord(), *this, s, kCurrentTemplateVersion); }

TbvPage& TbvPages::Pages(int index) const {
  if (index < 0 || index >= Count()) throw Error(msg::listIndexOutOfBounds(index));
  return *m_pages[index];
}

void TbvPages::Clear() {
  // Subreports deleting their pages while the list is freed find it empty.
  auto pages = std::move(m_pages);
  m_pages.clear();
  for (auto& p : pages) p.reset();
}

TbvPage& TbvPages::Add() { return *m_pages.emplace_back(std::make_unique<TbvPage>()); }

void TbvPages::Delete(int index) {
  if (index < 0 || index >= Count()) throw Error(msg::listIndexOutOfBounds(index));
  std::unique_ptr<TbvPage> gone = std::move(m_pages[index]);
  m_pages.erase(m_pages.begin() + index);
  // The subreports on the page itself refer to pages by the old numbering; its
  // own objects are freed below and delete their pages by the new one.
  auto renumber = [index](TbvSubReportView& sub) {
    if (sub.SubPage == index) sub.PageDeleted = true;
    else if (sub.SubPage > index) --sub.SubPage;
  };
  for (auto& v : gone->Objects)
    if (auto* sub = dynamic_cast<TbvSubReportView*>(v.get())) renumber(*sub);
  // Only pages before the deleted index are scanned; the erase leaves their indices unchanged.
  for (int p = 0; p < index && p < Count(); ++p) {
    auto& objects = m_pages[p]->Objects;
    for (std::size_t i = 0; i < objects.size();) {
      auto* sub = dynamic_cast<TbvSubReportView*>(objects[i].get());
      if (!sub || sub->PageDeleted) {
        ++i;
        continue;
      }
      if (sub->SubPage == index) {
        sub->PageDeleted = true;  // its page is the one going now
        // Erasing frees that subreport, and i stays put because the next object slides into slot
        // i.
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      if (sub->SubPage > index) --sub->SubPage;
      ++i;
    }
  }
  gone.reset();
}

}  // namespace bevaro
