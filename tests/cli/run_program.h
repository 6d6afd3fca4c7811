#pragma once
// Runs the real `bevaro` program, and the scripts around it, as a user would,
// through the shell.

#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace bevaro::test {

struct ProgramRun {
  int ExitCode;
  std::string Out;  // stdout and stderr together
};

/// The largest resident memory of any program this test process has run so far,
/// in bytes (ctest runs each test in a process of its own).
inline long long peakChildMemory() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<long long>(usage.ru_maxrss) * 1024;
}

/// Runs a shell command line, its stderr joined to its stdout.
inline ProgramRun runCommand(const std::string& commandLine) {
  FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

/// Runs `bevaro ARGS`; environment is a prefix of shell assignments
/// ("BEVARO_NOW='1998-11-05' "), and ARGS may end with a redirection of stdin.
inline ProgramRun runBevaro(const std::string& args, const std::string& environment = "") {
  return runCommand(environment + BEVARO_EXE + " " + args);
}

}  // namespace bevaro::test
