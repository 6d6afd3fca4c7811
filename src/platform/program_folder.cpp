/*
 * Finds the running executable's folder through /proc/self/exe, else uses the current folder.
 */
#include "platform/program_folder.h"

namespace bevaro {

std::filesystem::path executableFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace bevaro
