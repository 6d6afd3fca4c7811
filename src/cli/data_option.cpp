/*
 * Removes every "--data" and its value from args, so the command's own argument parsing never sees
 * them, and loads that one path once the scan ends.
 */
#include "cli/data_option.h"

#include "cli/command.h"

namespace bevaro::cli {

std::unique_ptr<DataModules> takeDataOption(std::vector<std::string>& args) {
  std::string path;
  for (std::size_t i = 0; i < args.size();) {
    if (args[i] != "--data") {
      ++i;
      continue;
    }
    if (i + 1 >= args.size()) throw UsageError{"--data vuole il file che descrive i dati"};
    if (!path.empty()) throw UsageError{"--data si pu\xC3\xB2 dare una volta sola"};
    path = args[i + 1];
    // i is not advanced, so the argument that moves into place is checked next.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  }
  return path.empty() ? nullptr : loadDataModules(path);
}

}  // namespace bevaro::cli
