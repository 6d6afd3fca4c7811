// `bevaro print` as users run it, on the CUPS PDF printer the test scripts
// start: a choice of pages, copies, collation, and what a wrong command line gets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "cli/run_program.h"
#include "support/cups_printer.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

// Four template pages, each printing one sheet named after it.
std::string fourSheets() {
  // Joins four page objects with commas. Page i carries one memo reading "Foglio i".
  std::string pages;
  for (int i = 1; i <= 4; ++i)
    pages += std::string(i > 1 ? "," : "") + R"({ "paperSize": 9, "objects": [
      { "kind": "band", "bandType": "btPageHeader", "top": 40, "height": 30 },
      { "kind": "memo", "left": 40, "top": 44, "width": 300, "height": 20, "memo": ["Foglio )" +
             std::to_string(i) + R"("] } ] })";
  return R"({ "pages": [)" + pages + "] }";
}

class PrintCommand : public testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("bevaro-print-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    std::ofstream(m_dir / "fogli.json") << fourSheets();
    // The test name plus the process id marks this run's print jobs among any others on the shared
    // printer.
    m_title = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + std::to_string(::getpid());
  }
  void TearDown() override { fs::remove_all(m_dir); }

  test::ProgramRun print(const std::string& options) {
    // CUPS_SERVER points the program at the local CUPS server on port 63163.
    return test::runBevaro("print '" + (m_dir / "fogli.json").string() + "' --title " + m_title + " " + options,
                           "CUPS_SERVER=127.0.0.1:63163 ");
  }

  fs::path m_dir;
  std::string m_title;
};

TEST_F(PrintCommand, PrintsTheChosenPagesInCollatedCopies) {
  if (!test::cupsPrinterReachable()) GTEST_SKIP() << "the CUPS test printer is not reachable: scripts/services/cups.sh starts it";
  // Pages "4,1-2,9" come out in page order as 1, 2, 4, and the missing page 9 is left out. Two
  // collated copies print that set twice in full, all in a single job.
  const test::ProgramRun run = print("--printer BevaroPDF --pages 4,1-2,9 --copies 2 --collate");
  ASSERT_EQ(run.ExitCode, 0) << run.Out;
  EXPECT_EQ(run.Out, "");
  const std::vector<int> jobs = test::jobsTitled("Bevaro- " + m_title);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(test::pdfPageTexts(test::jobFile(jobs[0])),
            (std::vector<std::string>{"Foglio 1", "Foglio 2", "Foglio 4", "Foglio 1", "Foglio 2", "Foglio 4"}));
}

TEST_F(PrintCommand, RefusesWhatCannotBePrinted) {
  struct Case {
    const char* Options;
    int ExitCode;
    const char* Says;
  };
  // Malformed command-line values exit with 2. A missing printer, or pages outside the report's
  // four, exit with 1.
  for (const Case& c : {Case{"--pages 3-1", 2, "--pages vuole pagine e intervalli"},
                        Case{"--pages 1,,2", 2, "--pages vuole pagine e intervalli"},
                        Case{"--copies 0", 2, "--copies vuole un numero di copie da 1 a 999"},
                        Case{"--printer NessunaStampante", 1, "Stampante inesistente: \"NessunaStampante\""},
                        Case{"--pages 7-9", 1, "nessuna delle pagine scelte esiste, il report ha 4 pagine"}}) {
    const test::ProgramRun run = print(c.Options);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Options;
    EXPECT_NE(run.Out.find(c.Says), std::string::npos) << c.Options << ": " << run.Out;
  }
  // No case may have sent a job to the printer.
  EXPECT_TRUE(test::jobsTitled("Bevaro- " + m_title).empty());
}

}  // namespace
}  // namespace bevaro
