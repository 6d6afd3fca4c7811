// The preview window driven as a user drives it: keys, clicks and the zoom box
// on real widgets, with a real report prepared from SQLite.
#include "preview/standard_preview.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPointer>
#include <QTest>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <gtest/gtest.h>

#include "engine/context.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "preview/find_form.h"
#include "preview/paint_panel.h"
#include "preview/preview_cursors.h"
#include "preview/preview_support.h"
#include "render/document_filters.h"

namespace bevaro {
namespace {

using test::ensureApplication;

// Prepares a 40-customer report from SQLite and shows it in a real window whose paint panel is
// 1000 by 600. The pixel numbers in these tests, such as the sheet origin (102, 10) and a page
// pitch of 1123 + 12, come from that size at 100%.
class PreviewWindow : public testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    m_orders = test::ordersReport("preview", 40);
    m_orders.Report->PrepareReport();
    // The navigation and search tests need at least four pages. If preparation falls short, the
    // engine's error text is printed.
    ASSERT_GE(m_orders.Report->EMFPages.Count(), 4) << toUtf8(engine().ErrorText);
    w = new TStandardPreview;
    w->Report = m_orders.Report.get();
    // A panel 1000 pixels wide and 600 high.
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Adds one scroll bar's extent to each side and two 24-pixel strips to the height, so the
    // panel itself comes out at exactly 1000 by 600, as the first test checks.
    w->resize(1000 + bar, 600 + 24 + 24 + bar);
    w->show();
    // Grabs and geometry are read only after the window is exposed and its pending events have
    // run.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
  }
  // If the window was already destroyed during the test, the QPointer yields null and deleting
  // null does nothing.
  void TearDown() override { delete w.data(); }

  int pages() const { return m_orders.Report->EMFPages.Count(); }
  // Selecting everything first makes the typed text replace the shown zoom. Return commits it, and
  // processing events lets the resulting updates land.
  void typeZoom(const char* text) {
    w->ZoomBtn->setFocus();
    w->ZoomBtn->lineEdit()->selectAll();
    QTest::keyClicks(w->ZoomBtn->lineEdit(), text);
    QTest::keyClick(w->ZoomBtn->lineEdit(), Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // Grabs only the paint panel, so pixel coordinates are panel coordinates and match
  // GetPageOrigin.
  QImage panelImage() { return w->PaintPanel->grab().toImage(); }

  test::OrdersReport m_orders;
  QPointer<TStandardPreview> w;
};

TEST_F(PreviewWindow, ShowsPageOneAt100PercentWithSheetBorderAndShadow) {
  EXPECT_EQ(w->PaintPanel->size(), QSize(1000, 600));
  EXPECT_EQ(w->Zoom, 100);
  EXPECT_EQ(w->LabelPage->text(), QString("1 di %1").arg(pages()));
  EXPECT_EQ(w->GetPageOrigin(0), QPoint(102, 10));
  EXPECT_TRUE(w->VScroll->isEnabled());
  // 794 pixels fit in 1000, so the horizontal range is zero and the bar is disabled.
  EXPECT_FALSE(w->HScroll->isEnabled());  // 794 pixels fit in 1000
  const QImage img = panelImage();
  EXPECT_EQ(img.pixelColor(101, 300), QColor(0xA0, 0xA0, 0xA0));  // background left of the sheet
  EXPECT_EQ(img.pixelColor(102, 300), QColor(Qt::black));          // left border
  EXPECT_EQ(img.pixelColor(103, 300), QColor(Qt::white));          // inside the sheet
  EXPECT_EQ(img.pixelColor(896, 300), QColor(Qt::black));          // right border
  EXPECT_EQ(img.pixelColor(897, 300), QColor(Qt::black));          // shadow
  EXPECT_EQ(img.pixelColor(897, 11), QColor(0xA0, 0xA0, 0xA0));    // shadow starts 3 below the top
  EXPECT_EQ(img.pixelColor(898, 300), QColor(0xA0, 0xA0, 0xA0));
  w->grab().save(QString::fromStdString(test::screenshotPath("preview-100")));
}

TEST_F(PreviewWindow, ZoomBoxTakesTypedPercentagesAndRefusesZero) {
  typeZoom("150");
  EXPECT_EQ(w->Zoom, 150);
  EXPECT_EQ(w->ZoomBtn->currentText(), "150%");
  EXPECT_TRUE(w->HScroll->isEnabled());  // 1191 pixels do not fit
  // Zero is refused: the zoom and the box's text both stay at 150.
  typeZoom("0");
  EXPECT_EQ(w->Zoom, 150);
  EXPECT_EQ(w->ZoomBtn->currentText(), "150%");
  typeZoom("7x5");  // the letter is not accepted by the box
  EXPECT_EQ(w->Zoom, 75);
}

TEST_F(PreviewWindow, FitModesFollowThePanel) {
  w->ZoomToOnePage();
  // One page: (600 - 20) / 1123 * 100, about 51.6%.
  EXPECT_DOUBLE_EQ(w->Zoom, 580.0 / 1123 * 100);
  // The box's text is read only after pending events have run.
  QCoreApplication::processEvents();
  EXPECT_EQ(w->ZoomBtn->currentText(), "51,6%");
  w->ZoomToPageWidth();
  // Page width: (1000 - 20) / 794 * 100, about 123.4%. At that width the horizontal range is zero.
  EXPECT_DOUBLE_EQ(w->Zoom, 980.0 / 794 * 100);
  EXPECT_EQ(w->HScroll->maximum(), 0);
  w->grab().save(QString::fromStdString(test::screenshotPath("preview-page-width")));
  w->ZoomToTwoPages();
  // Two pages: the width bound would be 980 / 1588 * 100, about 61.7, but the zoom equals the
  // height-bound 51.6.
  EXPECT_DOUBLE_EQ(w->Zoom, 580.0 / 1123 * 100);
  w->grab().save(QString::fromStdString(test::screenshotPath("preview-two-pages")));
}

TEST_F(PreviewWindow, NavigationByKeysButtonsAndTwoPageSteps) {
  QTest::keyClick(w, Qt::Key_End);
  EXPECT_EQ(w->CurrentPage, pages());
  EXPECT_EQ(w->LabelPage->text(), QString("%1 di %1").arg(pages()));
  QTest::keyClick(w, Qt::Key_Home);
  EXPECT_EQ(w->CurrentPage, 1);
  EXPECT_EQ(w->VScroll->value(), 0);
  w->NextBtn->click();
  EXPECT_EQ(w->CurrentPage, 2);
  // Scrolling to 1135 (1123 + 12) brings page 2's top to y = 10.
  EXPECT_EQ(w->VScroll->value(), 1123 + 12);  // the top of page 2 at y = 10
  QTest::keyClick(w, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(w->CurrentPage, 1);
  QTest::keyClick(w, Qt::Key_Down);
  // One Down step moves 20 pixels; PageDown then adds 200, taking the value from 20 to 220.
  EXPECT_EQ(w->VScroll->value(), 20);
  QTest::keyClick(w, Qt::Key_PageDown);
  EXPECT_EQ(w->VScroll->value(), 220);

  w->ZoomToTwoPages();
  w->GoToPage(1);
  // In two-page mode a step moves by a whole row, so page 1 goes to page 3.
  w->ShowNextPage();
  EXPECT_EQ(w->CurrentPage, 3);
  // With 6 pages the last row starts at page 5; with 5 pages page 5 stands alone, so it is the
  // target.
  w->GoToPage(pages() - (pages() % 2 == 0 ? 1 : 0));  // first page of the last row
  const int last = w->CurrentPage;
  w->ShowNextPage();
  EXPECT_EQ(w->CurrentPage, last);  // beyond the pages: nothing
}

TEST_F(PreviewWindow, ScrollingRepaintsOnlyTheUncoveredStripAndTracksThePage) {
  QCoreApplication::processEvents();
  w->VScroll->setValue(1100);
  QCoreApplication::processEvents();
  // At 1100, page 2's top is at 10 + 1135 - 1100 = 45, still below y = 10, so page 1 stays
  // current.
  EXPECT_EQ(w->CurrentPage, 1);  // page 2's top is still below y = 10
  // The content moved with the scroll: page 2's top edge is where the layout says.
  const QImage img = panelImage();
  const int top = w->GetPageOrigin(1).y();
  ASSERT_EQ(top, 10 + 1135 - 1100);
  EXPECT_EQ(img.pixelColor(500, top), QColor(Qt::black));
  EXPECT_EQ(img.pixelColor(500, top - 1), QColor(0xA0, 0xA0, 0xA0));
  // A small step repaints only the strip it uncovers.
  struct Meter : QObject {
    // Collects every painted region. Returning false lets the panel still paint.
    QRegion Painted;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
  } meter;
  w->PaintPanel->installEventFilter(&meter);
  w->VScroll->setValue(1120);
  QCoreApplication::processEvents();
  // Scrolling 20 further repaints only the bottom 20 rows, y 580 to 599, across the full width.
  EXPECT_EQ(meter.Painted.boundingRect(), QRect(0, 600 - 20, 1000, 20));
  w->PaintPanel->removeEventFilter(&meter);
  w->VScroll->setValue(1200);
  QCoreApplication::processEvents();
  // At 1200, page 2's top is at -55, at or above y = 10, so page 2 becomes current.
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(w->LabelPage->text(), QString("2 di %1").arg(pages()));
}

TEST_F(PreviewWindow, EscLeavesFullScreenThenCloses) {
  // Space switches to full screen: the button panel hides and the page panel shows its padded page
  // text. The first Escape leaves full screen, the second closes the window.
  QTest::keyClick(w, Qt::Key_Space);
  EXPECT_TRUE(w->FullScreen);
  EXPECT_FALSE(w->BPanel->isVisible());
  EXPECT_TRUE(w->PagePanel->isVisible());
  EXPECT_EQ(w->PageNumberText(), QString("Pagina 1 di %1          ").arg(pages()));
  QCoreApplication::processEvents();
  w->grab().save(QString::fromStdString(test::screenshotPath("preview-full-screen")));
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->FullScreen);
  EXPECT_TRUE(w->BPanel->isVisible());
  EXPECT_FALSE(w->PagePanel->isVisible());
  QTest::keyClick(w, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

TEST_F(PreviewWindow, LeftDragMovesThePagesWithThePointer) {
  QTest::mousePress(w->PaintPanel, Qt::LeftButton, {}, QPoint(500, 300));
  EXPECT_EQ(w->PaintPanel->CursorNumber(), crHandGrab);
  // Built by hand so the move carries the held left button in its buttons state.
  QMouseEvent move(QEvent::MouseMove, QPointF(500, 250), w->PaintPanel->mapToGlobal(QPointF(500, 250)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w->PaintPanel, &move);
  // The pointer went 50 up, so the view scrolled 50 down.
  EXPECT_EQ(w->VScroll->value(), 50);  // 50 up: the view goes 50 down
  QTest::mouseRelease(w->PaintPanel, Qt::LeftButton, {}, QPoint(500, 250));
  EXPECT_EQ(w->PaintPanel->CursorNumber(), crHandFlat);
}

TEST_F(PreviewWindow, MiddleClickScrollsTowardThePointerUntilClickedAgain) {
  w->VScroll->setValue(300);
  QTest::mousePress(w->PaintPanel, Qt::MiddleButton, {}, QPoint(500, 300));
  EXPECT_EQ(w->PaintPanel->CursorNumber(), crMoveAll);
  // With the pointer 30 right and 10 up of the press point, the direction is 6 and the cursor
  // shows north-east.
  QTest::mouseMove(w->PaintPanel, QPoint(530, 290));  // 30 right, 10 up
  EXPECT_EQ(w->PaintPanel->ScrollDirection, 6);
  EXPECT_EQ(w->PaintPanel->CursorNumber(), crMoveNE);
  EXPECT_TRUE(w->PaintPanel->AutoScrollTimer->isActive());
  // One tick, run by hand, takes the vertical value from 300 to 290, with the pointer 10 above the
  // press point.
  w->PaintPanel->AutoScrollTick();
  EXPECT_EQ(w->VScroll->value(), 290);
  // A second middle press ends auto-scrolling: the cursor goes flat and the timer is found stopped
  // after the next move.
  QTest::mousePress(w->PaintPanel, Qt::MiddleButton, {}, QPoint(530, 290));
  EXPECT_EQ(w->PaintPanel->CursorNumber(), crHandFlat);
  QTest::mouseMove(w->PaintPanel, QPoint(531, 290));
  EXPECT_FALSE(w->PaintPanel->AutoScrollTimer->isActive());
}

TEST_F(PreviewWindow, ContextMenuMarksTheZoomInForce) {
  // Exactly one menu entry is checked each time. It follows the zoom in force: the two-page mode
  // first, then the typed 75%.
  w->ZoomToTwoPages();
  w->PopupContextMenu({}, false);
  QStringList checked;
  for (QAction* a : w->PopupMenu->actions())
    if (a->isChecked()) checked << a->text();
  EXPECT_EQ(checked, QStringList{"Due pagine"});
  typeZoom("75");
  w->PopupContextMenu({}, false);
  checked.clear();
  for (QAction* a : w->PopupMenu->actions())
    if (a->isChecked()) checked << a->text();
  EXPECT_EQ(checked, QStringList{"75%"});
}

TEST_F(PreviewWindow, SearchFindsTextOnALaterPageCentresAndBlinksIt) {
  SearchRequest r;
  // Lower-case "verdi" finds customer 20's "Verdi", which lies past page 1. Hit.Page counts from
  // zero and CurrentPage from one.
  r.SearchText = "verdi";
  w->Find(r);
  ASSERT_TRUE(w->HitActive);
  EXPECT_GT(w->Hit.Page, 0);
  EXPECT_EQ(w->CurrentPage, w->Hit.Page + 1);
  // The match's centre lies at the panel's centre, as far as the ranges allow.
  const QRect hit = w->Hit.Rect.translated(w->GetPageOrigin(w->Hit.Page));
  // The panel's centre is y = 300; the scroll range may keep it up to 2 pixels off.
  EXPECT_NEAR(hit.center().y(), 300, 2);
  EXPECT_EQ(w->BlinkCount, 1);
  QCoreApplication::processEvents();
  const QImage highlighted = panelImage();
  w->grab().save(QString::fromStdString(test::screenshotPath("preview-search")));
  // Highlighted: white on black inside the text's box; afterwards black text on white.
  const auto blackIn = [&](const QImage& img) {
    int n = 0;
    for (int y = hit.top(); y <= hit.bottom(); ++y)
      for (int x = hit.left(); x <= hit.right(); ++x) n += img.pixelColor(x, y) == QColor(Qt::black);
    return n;
  };
  const int highlightedBlack = blackIn(highlighted);
  w->EndHighlight();
  EXPECT_FALSE(w->HitActive);
  EXPECT_FALSE(w->Timer->isActive());
  QCoreApplication::processEvents();
  // The highlighted box must hold more than three times the black of the plain one.
  EXPECT_GT(highlightedBlack, 3 * blackIn(panelImage()));

  // "Next" counts matches over all pages: the first "Cliente 1" match, then "Cliente 10".
  r.SearchText = "Cliente 1";
  w->Find(r);
  // The next search raises the running match number by one, and the previous search takes it back.
  const int first = w->LastHitNo;
  SearchRequest next = r;
  next.SearchNext = true;
  w->Find(next);
  EXPECT_EQ(w->LastHitNo, first + 1);
  SearchRequest previous = r;
  previous.SearchPrevious = true;
  w->Find(previous);
  EXPECT_EQ(w->LastHitNo, first);
}

TEST_F(PreviewWindow, FromCurrentPageSkipsEarlierPages) {
  // Every page carries the header, so starting from page 3 must give the zero-based hit page 2,
  // not page 0.
  w->GoToPage(3);
  SearchRequest r;
  r.SearchText = "Ordini per cliente";
  r.FromCurrentPage = true;
  w->Find(r);
  ASSERT_TRUE(w->HitActive);
  EXPECT_EQ(w->Hit.Page, 2);
}

TEST_F(PreviewWindow, SavesAndOpensPreparedReportsAndSavesAPageAsMetafile) {
  const auto folder = std::filesystem::path(BEVARO_BINARY_DIR) / "preview-files";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  w->GoToPage(2);
  // Filter 2 saves the current page as a metafile. A name already ending in ".EMF" is kept, and a
  // bare name gets ".emf".
  w->SaveReportAs((folder / "page.EMF").string(), 2);  // the name already ends so
  w->SaveReportAs((folder / "page").string(), 2);
  EXPECT_TRUE(std::filesystem::exists(folder / "page.EMF"));
  EXPECT_TRUE(std::filesystem::exists(folder / "page.emf"));
  // Page 2's bytes are Pages(1), since the page list counts from zero.
  EXPECT_EQ(readFile((folder / "page.emf").string()), m_orders.Report->EMFPages.Pages(1).Metafile.Bytes());

  const std::string bvp = (folder / "ordini.bvp").string();
  // Filter 1 saves the prepared report. The zoom is then changed and the pages cleared, so
  // reopening must restore the page count, page 1 and 100%.
  w->SaveReportAs(bvp, 1);
  const int count = pages();
  typeZoom("200");
  m_orders.Report->EMFPages.Clear();
  w->OpenReportFile(bvp);
  EXPECT_EQ(w->PageCount(), count);
  EXPECT_EQ(w->CurrentPage, 1);
  EXPECT_EQ(w->Zoom, 100);

  headlessUi().ClearShown();
  std::ofstream(folder / "rotto.bvp") << "non un report";
  // A file that is not a report shows one error message and leaves the shown pages in place.
  w->OpenReportFile((folder / "rotto.bvp").string());
  ASSERT_EQ(headlessUi().Shown().size(), 1u);
  EXPECT_EQ(headlessUi().Shown()[0].Caption, "Errore");
  EXPECT_EQ(w->PageCount(), count);  // the pages shown stay
}

TEST_F(PreviewWindow, SavesEveryExportFormatItOffers) {
  const auto folder = std::filesystem::temp_directory_path() / ("bevaro-preview-export-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  RegisterExportFormats();
  const std::map<std::string, std::string> starts = {
      {"pdf", "%PDF-"}, {"xlsx", "PK"}, {"csv", "\xEF\xBB\xBF"}, {"html", "<!DOCTYPE html>"}, {"txt", "1\t"}};
  const auto& filters = ExportFilterRegistry();
  // One export filter is expected for each listed format, and the check covers every one of them.
  ASSERT_EQ(filters.size(), starts.size());
  for (std::size_t i = 0; i < filters.size(); ++i) {
    const std::string& ext = filters[i].Extension;
    headlessUi().ClearShown();
    // Export filters start at index 3. The ".bvp" name is replaced by the filter's extension, so
    // the file is read back as ordini.<ext>.
    w->SaveReportAs((folder / "ordini.bvp").string(), static_cast<int>(i) + 3);  // the filter's extension replaces any
    EXPECT_TRUE(headlessUi().Shown().empty()) << ext;
    const std::string bytes = readFile((folder / ("ordini." + ext)).string());
    EXPECT_TRUE(bytes.starts_with(starts.at(ext))) << ext;
  }
  EXPECT_EQ(filters.front().Extension, "pdf");
  std::filesystem::remove_all(folder);
}

TEST(FindForm, NewTextDisablesNextAndPreviousAndSelectsFirstPage) {
  ensureApplication();
  FindSettings s;
  s.NextAllowed = s.PreviousAllowed = true;
  s.Origin = 2;
  s.Text = "Verdi";
  TFindForm f;
  // Loading settings with next and previous allowed checks "next". Typing new text disables both,
  // selects the first-page origin, and Store writes origin 0 and the new text back.
  f.Load(s);
  f.show();
  f.grab().save(QString::fromStdString(test::screenshotPath("find-dialog")));
  EXPECT_TRUE(f.FindNext->isChecked());
  EXPECT_TRUE(f.FindNext->isEnabled());
  f.FindText->setEditText("Rossi");
  EXPECT_FALSE(f.FindNext->isEnabled());
  EXPECT_FALSE(f.FindPrevious->isEnabled());
  EXPECT_TRUE(f.FindFirstPage->isChecked());
  f.Store(s);
  EXPECT_EQ(s.Origin, 0);
  EXPECT_EQ(s.Text, "Rossi");
}

}  // namespace
}  // namespace bevaro
