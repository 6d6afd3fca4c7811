// Arbitrary bytes read as a prepared-report file: the reader either loads the
// pages or refuses with the system's error, never anything worse, and never
// allocates more than the bytes can hold. What it loads, written and read
// again, must stay the same, and its texts must be collectable. Seed inputs:
// seeds/prepared_file (no pages, two pages, a stored string list).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/prepare/emf_pages.h"
#include "engine/prepare/page_texts.h"
#include "platform/errors.h"
#include "platform/stream.h"

namespace {

std::string save(const bevaro::TbvEMFPages& pages) {
  bevaro::MemoryStream s;
  pages.SaveToStream(s);
  return s.TakeBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  TbvEMFPages first(nullptr);
  try {
    MemoryStream in(std::string(reinterpret_cast<const char*>(data), size));
    first.LoadFromStream(in);
  } catch (const Error&) {
    return 0;  // refused with the system's message
  }
  for (int i = 0; i < first.Count(); ++i) collectPageTexts(first.Pages(i).Metafile);

  const std::string written = save(first);
  TbvEMFPages second(nullptr);
  MemoryStream again(written);
  second.LoadFromStream(again);
  if (second.Count() != first.Count() || save(second) != written) std::abort();
  return 0;
}
