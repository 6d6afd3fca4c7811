// Bytes read as the choices of a random report layout and its data: the
// preparation keeps every rule of the layout checks, or the run stops here.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "engine/layout_fuzz/layout_check.h"
#include "engine/layout_fuzz/layout_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bevaro::layoutfuzz;
  ByteChoices choices(data, size);
  const LayoutModel model = randomLayout(choices);
  const auto folder = std::filesystem::temp_directory_path() / ("bevaro-fuzz-layout-" + std::to_string(::getpid()));
  const std::vector<Violation> violations = checkLayout(model, folder);
  if (!violations.empty()) {
    std::cerr << describe(violations) << "layout and its files: " << folder.string() << "\n";
    std::abort();
  }
  return 0;
}
