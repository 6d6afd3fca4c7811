// A wrong command line gets the same words in every command, exit code 2 and
// the command's usage line (issues 10 and 15).
#include <gtest/gtest.h>

#include <string>

#include "cli/run_program.h"
#include "cli/shapes_metafile.h"

namespace {

using bevaro::test::ProgramRun;

// Runs the bevaro program with wrong command lines and checks how it refuses them. A parameterized
// suite pairs each command line with a phrase, and one test checks exit code 2, that phrase and
// the usage line in the output. kEmf is a real one-page metafile, so render cases can get past the
// file check and be refused for the page number. A last test shows that after a double dash a word
// starting with a dash is a file name, so the refusal becomes a file error with exit code 1.
const std::string kEmf = bevaro::test::shapesMetafile();
const std::string kSource = std::string(BEVARO_TEST_DATA) + "/engine/ordini.json";

// Args is the whole command line after the program name. Message is only a fragment that must
// appear somewhere in the output, not the full output.
struct UsageCase {
  std::string Args;
  const char* Message;
};

class UsageRefusal : public testing::TestWithParam<UsageCase> {};

TEST_P(UsageRefusal, ExitsWithTwoAndSaysWhy) {
  const UsageCase& c = GetParam();
  // The second argument passes QT_QPA_PLATFORM=offscreen, Qt's platform setting for running
  // without a display.
  const ProgramRun r = bevaro::test::runBevaro(c.Args, "QT_QPA_PLATFORM=offscreen ");
  // The command line and the full output go into the failure text, so a failing case shows which
  // one it was.
  EXPECT_EQ(r.ExitCode, 2) << c.Args << "\n" << r.Out;
  EXPECT_NE(r.Out.find(c.Message), std::string::npos) << c.Args << "\n" << r.Out;
  // The usage line is checked for every case, not only the message.
  EXPECT_NE(r.Out.find("Uso: bevaro "), std::string::npos) << r.Out;
}

// The range cases sit just outside each limit. For --page, 0 and -2 are below 1, 3000000000 is
// beyond a 32-bit int and 2.5 is not whole. For --zoom, 0.5 is below 1 and 6401 is above 6400. The
// values 1e300, inf and nan are huge or not finite. The last case, --page 2, passes the range
// check and is refused only against the file's single page, and it still exits with 2.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, UsageRefusal,
    testing::Values(
        // The same mistake, the same words, whichever command makes it.
        UsageCase{"render " + kEmf, "manca -o OUT"}, UsageCase{"template build " + kSource, "manca -o OUT"},
        UsageCase{"template show x.bvf", "manca -o OUT"}, UsageCase{"render -o x.png", "manca il file da leggere"},
        UsageCase{"template dump", "manca il file da leggere"},
        UsageCase{"template show -o x.png", "manca il file da leggere"},
        UsageCase{"render a.emf b.emf -o x.png", "un solo file da leggere, non anche b.emf"},
        UsageCase{"template dump a.bvf b.bvf", "un solo file da leggere, non anche b.bvf"},
        UsageCase{"render a.emf -o", "-o vuole un valore"}, UsageCase{"eval --format", "--format vuole un valore"},
        UsageCase{"render a.emf -x -o x.png", "opzione sconosciuta: -x"},
        UsageCase{"template dump a.bvf --page 1", "opzione sconosciuta: --page"},
        UsageCase{"eval --bogus 1", "opzione sconosciuta: --bogus"},
        UsageCase{"render a.emf -o x.png -o y.png", "-o si può dare una volta sola"},
        UsageCase{"selfcheck extra", "argomento inatteso: extra"},
        UsageCase{"eval --pattern x 1", "--pattern vale solo con --format"},
        // Page numbers and zoom are checked against their range before any use.
        UsageCase{"render " + kEmf + " -o x.png --page 3000000000",
                  "--page vuole un numero di pagina da 1 a 1000000, non '3000000000'"},
        UsageCase{"render " + kEmf + " -o x.png --page 1e300", "--page vuole un numero di pagina da 1 a 1000000"},
        UsageCase{"render " + kEmf + " -o x.png --page inf", "--page vuole un numero di pagina da 1 a 1000000"},
        UsageCase{"render " + kEmf + " -o x.png --page 0", "--page vuole un numero di pagina da 1 a 1000000"},
        UsageCase{"render " + kEmf + " -o x.png --page -2", "--page vuole un numero di pagina da 1 a 1000000"},
        UsageCase{"render " + kEmf + " -o x.png --page 99999999999999999999999",
                  "--page vuole un numero di pagina da 1 a 1000000"},
        UsageCase{"template show x.bvf -o x.png --page 2.5", "--page vuole un numero di pagina da 1 a 1000000"},
        UsageCase{"render " + kEmf + " -o x.png --zoom 1e300", "--zoom vuole una percentuale da 1 a 6400, non '1e300'"},
        UsageCase{"render " + kEmf + " -o x.png --zoom inf", "--zoom vuole una percentuale da 1 a 6400"},
        UsageCase{"render " + kEmf + " -o x.png --zoom nan", "--zoom vuole una percentuale da 1 a 6400"},
        UsageCase{"render " + kEmf + " -o x.png --zoom 0.5", "--zoom vuole una percentuale da 1 a 6400"},
        UsageCase{"render " + kEmf + " -o x.png --zoom 6401", "--zoom vuole una percentuale da 1 a 6400"},
        // A page the file does not have.
        UsageCase{"render " + kEmf + " -o x.png --page 2", "--page 2: il file ha 1 pagina"}));

TEST(UsageRefusal, AfterADoubleDashEverythingIsAName) {
  // A file whose name starts with a dash is reachable; the refusal is then about the file.
  const ProgramRun r = bevaro::test::runBevaro("template dump -- -missing.bvf");
  // The exit code is 1 and not 2: the command line is accepted, and the file is what fails.
  EXPECT_EQ(r.ExitCode, 1) << r.Out;
  EXPECT_NE(r.Out.find("-missing.bvf"), std::string::npos) << r.Out;
}

}  // namespace
