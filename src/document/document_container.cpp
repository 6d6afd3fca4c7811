#include "document/document_container.h"

#include <cmath>
#include <memory>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include "platform/stream.h"

namespace bevaro {

namespace {

constexpr char kTag[4] = {'B', 'V', 'D', 'C'};
constexpr std::uint8_t kFormVersion = 1;
const std::string kPdfType = "PDF";

// Damaged documents are reported by our own error; poppler's chatter is not wanted.
void quietPoppler(const std::string&, void*) {}

HimetricSize firstPageSize(const std::string& data) {
  poppler::set_debug_error_function(quietPoppler, nullptr);
  if (data.size() > static_cast<std::size_t>(INT32_MAX)) throw DocumentError("Documento troppo grande");
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(data.data(), static_cast<int>(data.size())));
  if (!doc || doc->is_locked() || doc->pages() < 1) throw DocumentError("Il documento non \xE8 un PDF leggibile");
  std::unique_ptr<poppler::page> page(doc->create_page(0));
  if (!page) throw DocumentError("Il documento non \xE8 un PDF leggibile");
  poppler::rectf box = page->page_rect(poppler::media_box);
  double w = box.width(), h = box.height();
  auto o = page->orientation();
  if (o == poppler::page::landscape || o == poppler::page::seascape) std::swap(w, h);
  // Points (1/72 inch) to hundredths of a millimetre.
  auto himetric = [](double points) { return static_cast<int>(std::lround(points * 2540.0 / 72.0)); };
  return {himetric(w), himetric(h)};
}

}  // namespace

void DocumentContainer::take(std::string data) {
  HimetricSize size = firstPageSize(data);
  m_data = std::move(data);
  m_size = size;
}

void DocumentContainer::CreateObjectFromFile(const std::string& fileName) {
  std::string data;
  try {
    data = readFile(fileName);
  } catch (const StreamError& e) {
    throw DocumentError(e.what());
  }
  take(std::move(data));
}

void DocumentContainer::SaveToStream(Stream& s) const {
  s.Write(kTag, sizeof kTag);
  s.WriteU8(kFormVersion);
  s.WriteShortString(kPdfType);
  s.WriteU32(static_cast<std::uint32_t>(m_data.size()));
  s.WriteBytes(m_data);
}

void DocumentContainer::LoadFromStream(Stream& s) {
  char tag[4];
  s.ReadBuffer(tag, sizeof tag);
  if (!std::equal(tag, tag + 4, kTag)) throw DocumentError("Oggetto incorporato non riconosciuto");
  if (s.ReadU8() != kFormVersion) throw DocumentError("Versione dell'oggetto incorporato non riconosciuta");
  if (s.ReadShortString() != kPdfType) throw DocumentError("Tipo di documento incorporato non supportato");
  std::uint32_t length = s.ReadU32();
  if (length > static_cast<std::uint64_t>(s.Remaining())) throw DocumentError("Oggetto incorporato troncato");
  take(s.ReadBytes(length));
}

void DocumentContainer::DestroyObject() {
  m_data.clear();
  m_size = {};
}

}  // namespace bevaro
