// Printing from the preview: the print dialog's choice reaches the CUPS test
// printer, the progress dialog's cancel button drops the job, and a failed
// print shows its message.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <cstdlib>
#include <memory>

#include "engine/pages.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/ui_services.h"
#include "preview/preview_support.h"
#include "preview/progress_forms.h"
#include "preview/qt_ui_services.h"
#include "preview/standard_preview.h"
#include "render/qt_printer.h"
#include "support/cups_printer.h"
#include "support/prepared_pages.h"

namespace bevaro {
namespace {

// Each test prints through a TStandardPreview over three hand-made pages and finds its own CUPS
// jobs by title. This keeps jobs from other tests or earlier runs out of the count.
class PreviewPrinting : public testing::Test {
 protected:
  void SetUp() override {
    // The skip comes before any application, printer or UI state is changed, so a machine without
    // the test printer runs none of this setup.
    if (!test::cupsPrinterReachable())
      GTEST_SKIP() << "the CUPS test printer is not reachable: scripts/services/cups.sh starts it";
    test::ensureApplication();
    headlessUi().ClearShown();
    // The CUPS test queue is selected by name before the application printer is installed.
    applicationPrinter().SelectPrinterByName(test::kCupsPrinter);
    installApplicationPrinter();
    // The title joins the test's name and the process id, for example
    // "DialogsChoicePrintsThoseSheets 4242", so jobs() matches only this run's jobs.
    m_report.Title = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + " " +
                     std::to_string(::getpid());
    // Each page holds just "Pagina i", so the text of a printed PDF shows which sheets reached the
    // printer and in what order.
    for (int i = 1; i <= 3; ++i) {
      TbvPage page;
      test::setPaper(page, 9);
      test::addPageWithTexts(m_report.EMFPages, page, {{40, 40, "Pagina " + std::to_string(i)}});
    }
    m_window = std::make_unique<TStandardPreview>();
    m_window->Report = &m_report;
  }
  // Puts back the headless UI services and clears the printer so later tests start without this
  // test's windows or queue.
  void TearDown() override {
    setUiServices(nullptr);
    printerSettings().SetPrinter(nullptr);
  }

  // Asks CUPS for the job ids whose title is the print-job title built from this report's title.
  std::vector<int> jobs() const { return test::jobsTitled(msg::printJobTitle(m_report.Title)); }

  TbvReport m_report;
  std::unique_ptr<TStandardPreview> m_window;
};

TEST_F(PreviewPrinting, DialogsChoicePrintsThoseSheets) {
  // With no progress dialog, the emitted signal prints before returning, so the job already exists
  // when jobs() is called right after.
  m_report.ShowProgress = false;
  emit m_window->printRequested(2, 3, 1, false);
  const std::vector<int> ids = jobs();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(test::pdfPageTexts(test::jobFile(ids[0])), (std::vector<std::string>{"Pagina 2", "Pagina 3"}));
  // A successful print shows no message at all.
  EXPECT_TRUE(headlessUi().Shown().empty());
}

// With the windowed services the progress dialog is a real widget. A zero-interval timer searches
// the top-level widgets while printing runs its event loop.
TEST_F(PreviewPrinting, CancelInTheProgressDialogDropsTheJob) {
  QtUiServices windows;
  setUiServices(&windows);
  bool afterPrint = false;
  m_report.OnAfterPrint = [&] { afterPrint = true; };
  std::string caption;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<TProgressForm*>(w);
      // Waits for the label of the first printed page (two spaces after the colon) before clicking
      // cancel.
      if (!dialog || !dialog->isVisible() || dialog->Label1->text() != "Pagina in stampa:  1") continue;
      caption = dialog->windowTitle().toStdString();
      // The timer stops before the click, so cancel is pressed only once.
      poll.stop();
      dialog->Button1->click();
    }
  });
  poll.start(0);
  emit m_window->printRequested(1, 3, 1, false);
  EXPECT_EQ(caption, m_report.Title + " - Report in preparazione");
  // A cancelled print leaves no CUPS job, and OnAfterPrint is never called.
  EXPECT_TRUE(jobs().empty());
  EXPECT_FALSE(afterPrint);
}

TEST_F(PreviewPrinting, FailedPrintShowsItsMessage) {
  const std::string queue = "BevaroVia" + std::to_string(::getpid());
  // Creates a throwaway cups-pdf queue named with the process id. It is selected and then deleted,
  // so the preview prints to a queue that no longer exists.
  ASSERT_EQ(std::system(("lpadmin -p " + queue + " -E -v cups-pdf:/bevaro -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd "
                         "2>/dev/null").c_str()),
            0);
  applicationPrinter().SelectPrinterByName(queue);
  ASSERT_EQ(std::system(("lpadmin -x " + queue).c_str()), 0);
  m_report.ShowProgress = false;
  emit m_window->printRequested(1, 1, 1, false);
  // Exactly one message is expected: the printer-gone text naming the queue, with the error
  // caption and icon.
  ASSERT_EQ(headlessUi().Shown().size(), 1u);
  EXPECT_EQ(headlessUi().Shown()[0], (ShownMessage{msg::printerGone(queue), msg::captionError, MessageIcon::Error}));
}

}  // namespace
}  // namespace bevaro
