// `bevaro eval` run as users run it: arguments, stdin batches, formats, errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include "cli/run_program.h"

namespace {

using bevaro::test::ProgramRun;

// Arguments go through the shell; stdin comes from a file when given.
ProgramRun runEval(const std::string& args, const std::string* input = nullptr,
                   const std::string& environment = "BEVARO_NOW='1998-11-05 02:43:35' ") {
  // The file name carries the process id, so test processes running side by side never share an
  // input file; it is removed after the run, and only when it was written.
  const auto inputFile =
      std::filesystem::temp_directory_path() / ("eval_input_" + std::to_string(getpid()));
  // Without input the redirect stays empty, and the program reads whatever stdin the test itself
  // has.
  std::string redirect;
  if (input) {
    std::ofstream(inputFile, std::ios::binary) << *input;
    redirect = " < " + inputFile.string();
  }
  // The environment is put before the command; the default pins BEVARO_NOW, which is why DATE and
  // TIME print 05/11/1998 and 02:43:35 in the tests below.
  ProgramRun run = bevaro::test::runBevaro("eval " + args + redirect, environment);
  if (input) std::filesystem::remove(inputFile);
  return run;
}

// One output line per argument, in order; a bare -5 is taken as an expression, not as an option.
TEST(EvalCommand, PrintsOneLinePerArgument) {
  const ProgramRun r = runEval(
      "\"NUMBERTOLETTER(1234.5)\" \"FORMATFLOAT('#,##0.00', -1234.5)\" \"MONEY(-1234.5)\" -5");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(r.Out,
            "milleduecentotrentaquattro virgola cinque\n-1.234,50\n€ -1.234,50\n-5\n");
}

// With --typed the kind comes before the value: '' is an empty String, while an empty argument ""
// gives Null.
TEST(EvalCommand, TypedShowsTheKind) {
  const ProgramRun r =
      runEval("--typed 7/2 \"'città'\" \"7 DIV 2\" \"''\" \"\" DATE \"EUROTOMONEYVAL(1)\"");
  EXPECT_EQ(r.ExitCode, 0) << r.Out;
  EXPECT_EQ(r.Out,
            "Real 3,5\nString città\nInteger 3\nString \nNull \nDateTime 05/11/1998\n"
            "Currency 1936,27\n");
}

// VALUE, Valore and [value] all read the previous line's result: 6 + 1 = 7, then 7 * 2 = 14, then
// 14 again.
TEST(EvalCommand, KnowsTheClockPiAndTheLastValue) {
  const ProgramRun r = runEval("DATE TIME PI 2*3 \"VALUE + 1\" \"Valore * 2\" \"[value]\"");
  EXPECT_EQ(r.Out, "05/11/1998\n02:43:35\n3,14159265358979\n6\n7\n14\n14\n");
}

// A failing expression prints an ERROR line and the next expression still runs, so 2+2 prints 4;
// any failure makes the exit code 1.
TEST(EvalCommand, ErrorsGetALineAndTheRunGoesOn) {
  const ProgramRun r = runEval("1+1 \"1 2\" \"SQRT(-1)\" Cliente \"((1)\" \"'a' + 1\" 2+2");
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(
      r.Out,
      "2\n"
      "ERROR: Identificatore sconosciuto: 1 2\n"
      "ERROR: Tipi di parametri errati nella funzione: SQRT (-1)\n"  // the function's own report
      "ERROR: Identificatore sconosciuto: Cliente\n"
      "ERROR: Numero errato di parentesi nell'espressione : ((1)\n"
      "ERROR: Tipo di dati incompatibili nell'espressione: 'a' + 1\n"
      "4\n");
}

// The format code is accepted in hex or in decimal, and --pattern goes with a format code.
TEST(EvalCommand, FormatCodeAndPattern) {
  EXPECT_EQ(runEval("--format 0x01030200 1234.5").Out, "1.234,50\n");
  EXPECT_EQ(runEval("--format 16777774 1234.5").Out,
            "1234.5\n");  // decimal code: number, sub-index 0, "."
  EXPECT_EQ(runEval("--format 0x02040000 --pattern 'dddd d mmmm yyyy' DATE").Out,
            "giovedì 5 novembre 1998\n");
  EXPECT_EQ(runEval("--typed --format 0x04010000 1 0").Out, "Real Si\nReal No\n");
}

// CRLF and LF both end a line, and an empty line gives Null; VALUE * 2 reads the 2 before it,
// giving 4; the error on the last line sets exit code 1.
TEST(EvalCommand, ReadsOneExpressionPerLineFromStdin) {
  const std::string input = "1+1\r\nVALUE * 2\n\nPHRASECASE('città vecchia')\n[\n";
  const ProgramRun r = runEval("--typed", &input);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_EQ(
      r.Out,
      "Real 2\nReal 4\nNull \nString Città Vecchia\nERROR: Identificatore sconosciuto: [\n");
}

// Odd i prints i * 2 and even i prints pari, e.g. i = 3 gives 6 and i = 4 gives pari; all 1000
// lines go through one process.
TEST(EvalCommand, ThousandLinesInOneProcess) {
  std::string input, expected;
  for (int i = 1; i <= 1000; ++i) {
    input += "IF(" + std::to_string(i) + " MOD 2 = 0, 'pari', " + std::to_string(i) + " * 2)\n";
    expected += i % 2 == 0 ? "pari\n" : std::to_string(i * 2) + "\n";
  }
  const ProgramRun r = runEval("", &input);
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, expected);
}

// Mistakes on the command line exit with 2 and print the usage, unlike failing expressions, which
// exit with 1.
TEST(EvalCommand, RefusesAWrongCommandLine) {
  for (const char* args : {"--bogus", "--format", "--format abc 1", "--pattern x 1"}) {
    const ProgramRun r = runEval(args);
    EXPECT_EQ(r.ExitCode, 2) << args;
    EXPECT_NE(r.Out.find("Uso: bevaro eval"), std::string::npos) << r.Out;
  }
  // After "--" nothing is an option, so --5 is parsed as a double negation and prints 5.
  EXPECT_EQ(runEval("-- --5").Out, "5\n");  // after "--" everything is an expression
}

}  // namespace
