// Any text as a data description: read and checked only (no file, no database
// is opened); it is a description or the system's own refusal.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "data/data_description.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro;
  try {
    parseDataDescription(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  } catch (const Error&) {
    // the system's own refusal is an answer
  }
  return 0;
}
