#pragma once
// What a shell command prints on stdout, for tests that read our output with
// outside tools (pdftotext, pdfinfo, sqlite3).

#include <cstdio>
#include <string>

namespace bevaro::test {

/// The command's standard output; empty when it cannot be started.
inline std::string commandOutput(const std::string& command) {
  std::string text;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) text.append(buffer, n);
    pclose(p);
  }
  return text;
}

}  // namespace bevaro::test
