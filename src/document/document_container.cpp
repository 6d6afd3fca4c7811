/*
 * Holds an embedded PDF as raw bytes together with its first page's size in HIMETRIC. The stream
 * form is a four-byte tag, a version byte, a type string, a 32-bit length and the bytes. Every way
 * of taking in a document goes through take, which measures the document before storing anything.
 */
#include "document/document_container.h"

#include <cmath>
#include <memory>

#include "document/pdf_library.h"
#include "platform/stream.h"

namespace bevaro {

namespace {

constexpr char kTag[4] = {'B', 'V', 'D', 'C'};
constexpr std::uint8_t kFormVersion = 1;
const std::string kPdfType = "PDF";

HimetricSize firstPageSize(const std::string& data) {
  const PdfPageSize first = pdfFirstPageSize(data);
  // Points (1/72 inch) to hundredths of a millimetre.
  auto himetric = [](double points) { return static_cast<int>(std::lround(points * 2540.0 / 72.0)); };
  return {himetric(first.Width), himetric(first.Height)};
}

}  // namespace

void DocumentContainer::take(std::string data) {
  // Measured first: if the bytes are not a readable PDF, this throws before m_data and m_size
  // change.
  HimetricSize size = firstPageSize(data);
  m_data = std::move(data);
  m_size = size;
}

void DocumentContainer::CreateObjectFromFile(const std::string& fileName) {
  std::string data;
  try {
    data = readFile(fileName);
  } catch (const StreamError& e) {
    // Read failures are reported as DocumentError, the one error type callers of this class
    // expect.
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
  // The length is checked against what remains before any reading, so a truncated form throws
  // instead of reading short.
  if (length > static_cast<std::uint64_t>(s.Remaining())) throw DocumentError("Oggetto incorporato troncato");
  take(s.ReadBytes(length));
}

void DocumentContainer::DestroyObject() {
  m_data.clear();
  m_size = {};
}

}  // namespace bevaro
