// Arbitrary bytes read as a report template: the reader either loads them or
// ends in its recovery (one empty page), never anything worse. What it loads,
// written and read again, must stay the same, and so must its JSON source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/report.h"
#include "engine/template_json.h"
#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/ui_services.h"

namespace {

std::string save(bevaro::TbvReport& r) {
  bevaro::MemoryStream s;
  r.SaveToStream(s);
  return s.TakeBytes();
}

bool load(bevaro::TbvReport& r, const std::string& bytes) {
  bevaro::headlessUi().ClearShown();
  bevaro::MemoryStream s(bytes);
  r.LoadFromStream(s);
  bool clean = bevaro::headlessUi().Shown().empty();
  bevaro::headlessUi().ClearShown();
  return clean;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  TbvReport first;
  first.KeepUnresolvedDataSources = true;
  try {
    if (!load(first, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  } catch (const Error&) {
    return 0;  // a refusal of the header, as the reader may give
  }

  // The first save may normalise (images re-encoded, sizes clamped); after that it is stable.
  std::string written = save(first);
  TbvReport second;
  second.KeepUnresolvedDataSources = true;
  if (!load(second, written)) std::abort();
  std::string again = save(second);
  if (again != written) std::abort();

  TbvReport fromJson;
  templateFromJson(fromJson, templateToJson(second));
  if (save(fromJson) != written) std::abort();
  return 0;
}
