// Printing prepared pages on a real CUPS printer that writes PDFs: ranges,
// copies, collation, one job per paper format, the job's name, the events,
// cancelling, and a printer that goes away in the middle of a job.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/context.h"
#include "engine/pages.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/errors.h"
#include "render/gui_application.h"
#include "render/qt_printer.h"
#include "support/cups_printer.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

using test::addPageWithTexts;
using test::setPaper;

// Tests are skipped when the test CUPS printer is missing; otherwise the engine's printer settings
// point at a QtPrinter on that queue for the length of one test.
class Printing : public testing::Test {
 protected:
  void SetUp() override {
    if (!test::cupsPrinterReachable())
      GTEST_SKIP() << "the CUPS test printer is not reachable: scripts/services/cups.sh starts it";
    // Qt printing classes need an application object, so it is created before the QtPrinter.
    ensureGuiApplication();
    m_printer = std::make_unique<QtPrinter>();
    m_printer->SelectPrinterByName(test::kCupsPrinter);
    printerSettings().SetPrinter(m_printer.get());
    // The test name and process id make the job title unique, so jobsTitled, which also returns
    // finished jobs, finds only this run's jobs.
    m_report.Title = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + " " +
                     std::to_string(::getpid());
    m_report.ShowProgress = false;
  }
  // Members are destroyed after TearDown, so the global settings stop pointing at m_printer before
  // it is deleted.
  void TearDown() override { printerSettings().SetPrinter(nullptr); }

  /// Pages "Pagina 1" to "Pagina n" on A4; landscape ones turned.
  void addPages(int n, const std::vector<int>& landscape = {}) {
    for (int i = 1; i <= n; ++i) {
      TbvPage page;
      // A page whose number is listed in landscape gets orientation 1; addPages(3, {2, 3}) turns
      // pages 2 and 3.
      setPaper(page, 9, std::count(landscape.begin(), landscape.end(), i) ? 1 : 0);
      addPageWithTexts(m_report.EMFPages, page, {{40, 40, "Pagina " + std::to_string(i)}});
    }
  }

  std::vector<int> jobs() const { return test::jobsTitled(msg::printJobTitle(m_report.Title)); }

  /// The page texts of the report's only job.
  std::vector<std::string> printedPages() {
    const std::vector<int> ids = jobs();
    // EXPECT rather than ASSERT, since gtest's ASSERT macros cannot be used in a function that
    // returns a value; the empty result then makes the caller's comparison fail too.
    EXPECT_EQ(ids.size(), 1u);
    if (ids.size() != 1) return {};
    // jobFile waits up to 60 seconds for the printer to write the PDF.
    return test::pdfPageTexts(test::jobFile(ids[0]));
  }

  std::unique_ptr<QtPrinter> m_printer;
  TbvReport m_report;
};

TEST_F(Printing, RangeIsLimitedToTheLastPageAndFillsTheWholeSheet) {
  addPages(5);
  // The last page asked for, 99, is cut to the report's 5, so pages 2 to 5 are printed.
  m_report.PrintPages(2, 99, 1, false);
  EXPECT_EQ(printedPages(), (std::vector<std::string>{"Pagina 2", "Pagina 3", "Pagina 4", "Pagina 5"}));
  const std::string file = test::jobFile(jobs().at(0));
  EXPECT_EQ(test::pdfPageSize(file), "595 x 842");
  // Layout (40, 40) is 30 points from the paper's corner, not from the printable area's.
  const test::WordBox word = test::firstWordBox(file);
  // Layout units become points at 0.75 each (40 x 0.75 = 30); one point of tolerance leaves room
  // for the glyph's side bearing.
  EXPECT_NEAR(word.XMin, 30.0, 1.0);
  EXPECT_TRUE(word.Upright());
  EXPECT_FALSE(engine().PrinterSelected);
}

struct CopiesCase {
  bool Collate;
  std::vector<std::string> Pages;
};
class PrintingCopies : public Printing, public testing::WithParamInterface<CopiesCase> {};

TEST_P(PrintingCopies, PrintsEachCopyInItsOrder) {
  addPages(3);
  // Two copies of pages 1 to 3: uncollated repeats each page before the next, collated repeats the
  // whole range.
  m_report.PrintPages(1, 3, 2, GetParam().Collate);
  EXPECT_EQ(printedPages(), GetParam().Pages);
}
INSTANTIATE_TEST_SUITE_P(
    Collation, PrintingCopies,
    testing::Values(CopiesCase{false, {"Pagina 1", "Pagina 1", "Pagina 2", "Pagina 2", "Pagina 3", "Pagina 3"}},
                    CopiesCase{true, {"Pagina 1", "Pagina 2", "Pagina 3", "Pagina 1", "Pagina 2", "Pagina 3"}}));

TEST_F(Printing, EachPaperFormatIsAJobOfItsOwnUnderTheReportsName) {
  // Pages 2 and 3 are landscape, so the report holds two paper formats and must give two jobs.
  addPages(3, {2, 3});
  m_report.PrintPages(1, 3, 1, false);
  const std::vector<int> ids = jobs();
  ASSERT_EQ(ids.size(), 2u);
  // jobsTitled sorts ids oldest first, and page 1 is printed first, so ids[0] is the portrait job.
  const std::string portrait = test::jobFile(ids[0]), landscape = test::jobFile(ids[1]);
  EXPECT_EQ(test::pdfPageTexts(portrait), (std::vector<std::string>{"Pagina 1"}));
  EXPECT_EQ(test::pdfPageSize(portrait), "595 x 842");
  EXPECT_EQ(test::pdfPageTexts(landscape), (std::vector<std::string>{"Pagina 2", "Pagina 3"}));
  // A landscape page goes on the same sheet, turned: its text runs up the paper.
  EXPECT_EQ(test::pdfPageSize(landscape), "595 x 842");
  EXPECT_FALSE(test::firstWordBox(landscape).Upright());
  EXPECT_TRUE(test::firstWordBox(portrait).Upright());
}

TEST_F(Printing, UntitledReportPrintsAsNessunNome) {
  addPages(1);
  m_report.Title.clear();
  // Untitled jobs from other runs share this title, since it carries no process id; the test
  // counts only the new job.
  const std::size_t before = jobs().size();
  m_report.PrintPages(1, 1, 1, false);
  EXPECT_EQ(test::jobsTitled("Bevaro- Nessun nome").size(), before + 1);
}

TEST_F(Printing, EventsFrameTheJobAndProgressCountsPagesAndPercent) {
  addPages(2);
  std::vector<int> progress;
  int after = 0;
  // Setting go to false stops the print before any job is sent.
  m_report.OnBeforePrint = [&](bool& go) { go = false; };
  m_report.PrintPages(1, 2, 1, false);
  EXPECT_TRUE(jobs().empty());  // the handler said no: nothing was printed

  m_report.OnBeforePrint = [](bool&) {};
  m_report.OnAfterPrint = [&] { ++after; };
  m_report.OnProgress = [&](int n) { progress.push_back(n); };
  m_report.PrintPages(1, 2, 1, false);
  // Each page reports its number and then the percentage done: with two pages, 1, 50, then 2, 100.
  EXPECT_EQ(progress, (std::vector<int>{1, 50, 2, 100}));  // page number, then percentage done
  EXPECT_EQ(after, 1);
  EXPECT_EQ(jobs().size(), 1u);
}

TEST_F(Printing, CancellingAfterAPageDropsTheJob) {
  addPages(3);
  bool afterPrint = false;
  m_report.OnAfterPrint = [&] { afterPrint = true; };
  // Setting Terminated at the first progress report cancels the job after page 1; the asserts
  // below expect no job, no OnAfterPrint call, and Terminated reset to false.
  m_report.OnProgress = [&](int) { m_report.Terminated = true; };
  m_report.PrintPages(1, 3, 1, false);
  EXPECT_TRUE(jobs().empty());
  EXPECT_FALSE(afterPrint);
  EXPECT_FALSE(m_report.Terminated);
}

TEST_F(Printing, PrinterRemovedDuringTheJobIsAnError) {
  const std::string queue = "BevaroGone" + std::to_string(::getpid());
  // A queue of its own, named with the process id, can be deleted without touching the shared test
  // printer or parallel runs.
  ASSERT_EQ(std::system(("lpadmin -p " + queue +
                         " -E -v cups-pdf:/bevaro -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo 2>/dev/null")
                            .c_str()),
            0);
  m_printer->SelectPrinterByName(queue);
  addPages(2);
  m_report.OnProgress = [&](int n) {
    // The queue is removed once page 1 is reported, so the job loses its printer partway through.
    if (n == 1) std::system(("lpadmin -x " + queue).c_str());
  };
  try {
    m_report.PrintPages(1, 2, 1, false);
    ADD_FAILURE() << "printing on a removed printer passed for success";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), msg::printerGone(queue));
  }
  EXPECT_FALSE(engine().PrinterSelected);
}

TEST_F(Printing, UnknownPrinterNameIsRefused) {
  try {
    // An unknown name must raise an Error whose message names the printer.
    m_printer->SelectPrinterByName("NessunaStampante");
    ADD_FAILURE() << "an unknown printer was taken";
  } catch (const Error& e) {
    EXPECT_EQ(e.what(), msg::unknownPrinter("NessunaStampante"));
  }
}

}  // namespace
}  // namespace bevaro
