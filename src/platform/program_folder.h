#pragma once
// Where the running program lies: the files that come with it are found there.

#include <filesystem>

namespace bevaro {

/// The folder of the running executable; the current folder when it cannot be found.
std::filesystem::path executableFolder();

}  // namespace bevaro
