// `bevaro selfcheck` run as users run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace {

struct ProgramRun {
  int ExitCode;
  std::string Out;
};

ProgramRun runBevaro(const std::string& args, const std::string& environment = "") {
  const std::string command = environment + BEVARO_EXE + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {-1, ""};
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(SelfCheck, EveryCheckPasses) {
  const ProgramRun r = runBevaro("selfcheck");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_NE(r.Out.find(" riusciti, 0 falliti\n"), std::string::npos) << r.Out;
  EXPECT_EQ(r.Out.find("ERRATO"), std::string::npos) << r.Out;
}

TEST(SelfCheck, KeepsItsOwnClockWhateverTheEnvironmentSays) {
  // A clock in 2150 would read "05/11/98" as 2198.
  const ProgramRun r = runBevaro("selfcheck", "BEVARO_NOW='2150-01-01' ");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
}

TEST(SelfCheck, RefusesArguments) {
  const ProgramRun r = runBevaro("selfcheck extra");
  EXPECT_EQ(r.ExitCode, 2) << r.Out;
  EXPECT_NE(r.Out.find("selfcheck non vuole argomenti"), std::string::npos) << r.Out;
}

}  // namespace
