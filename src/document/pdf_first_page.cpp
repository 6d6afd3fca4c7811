/*
 * Opens a PDF's first page directly through poppler and measures it. Documents that are locked,
 * empty or unreadable throw DocumentError.
 */
#include "document/pdf_first_page.h"

#include <climits>
#include <utility>

#include <poppler-global.h>

#include "document/document_container.h"

namespace bevaro {

namespace {

// Damaged documents are reported by our own error; poppler's chatter is not wanted.
void quietPoppler(const std::string&, void*) {}

[[noreturn]] void unreadable() { throw DocumentError("Il documento non è un PDF leggibile"); }

}  // namespace

PdfFirstPage openFirstPage(const std::string& data) {
  poppler::set_debug_error_function(quietPoppler, nullptr);
  // load_from_raw_data takes an int length, so larger documents are refused first.
  if (data.size() > static_cast<std::size_t>(INT_MAX)) throw DocumentError("Documento troppo grande");
  PdfFirstPage p;
  p.Document.reset(poppler::document::load_from_raw_data(data.data(), static_cast<int>(data.size())));
  if (!p.Document || p.Document->is_locked() || p.Document->pages() < 1) unreadable();
  p.Page.reset(p.Document->create_page(0));
  if (!p.Page) unreadable();
  poppler::rectf box = p.Page->page_rect(poppler::media_box);
  p.Width = box.width();
  p.Height = box.height();
  auto o = p.Page->orientation();
  // For a page turned sideways, width and height swap, so the size describes the page as it stands
  // upright.
  if (o == poppler::page::landscape || o == poppler::page::seascape) std::swap(p.Width, p.Height);
  return p;
}

}  // namespace bevaro
