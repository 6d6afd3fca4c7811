// `bevaro selfcheck` run as users run it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include "cli/run_program.h"

namespace {

using bevaro::test::ProgramRun;
using bevaro::test::runBevaro;

// Runs the real program's selfcheck subcommand through the shell: it must exit 0 with no failures
// reported, still pass when BEVARO_NOW names a far clock, and exit 2 naming an argument it does
// not take.
TEST(SelfCheck, EveryCheckPasses) {
  const ProgramRun r = runBevaro("selfcheck");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  // The comma and space before 0 keep a count such as 10 failures from matching.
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
  EXPECT_NE(r.Out.find("argomento inatteso: extra"), std::string::npos) << r.Out;
}

}  // namespace
