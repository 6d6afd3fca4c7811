// The preview that follows its sources, as an author uses it: the template and
// the data description are saved the way editors save (a new file renamed over
// the old), and the window is looked at after each save.
#include "preview/live_preview.h"

#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "preview/page_search.h"
#include "preview/paint_panel.h"
#include "preview/preview_support.h"
#include "preview/preview_window.h"
#include "preview/standard_preview.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

void saveAsEditorsDo(const fs::path& file, const std::string& text) {
  const fs::path fresh = file.string() + ".salvataggio";
  test::writeText(fresh.string(), text);
  fs::rename(fresh, file);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class LivePreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ensureApplication();
    test::ordersReport("live", 40);  // writes live.sqlite and live.json
    m_folder = test::databaseFolder() / "sorgenti";
    fs::create_directories(m_folder);
    m_template = m_folder / "fatture.json";
    m_data = test::databaseFolder() / "live.json";
    test::writeText(m_template.string(), test::kOrdersTemplate);

    w = new TStandardPreview;
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    w->resize(1000 + bar, 600 + 24 + 24 + bar);
    m_live = new LivePreview(*w, {QString::fromStdString(m_template.string()), QString::fromStdString(m_data.string())},
                             [this] { return prepare(); });
    m_live->Refresh();
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QCoreApplication::processEvents();
  }
  void TearDown() override { delete w; }

  // What the command does, on the test's files: the data description and the
  // template read afresh each time.
  LivePreparation prepare() {
    ++m_preparations;
    LivePreparation outcome;
    try {
      test::OrdersReport loaded;
      loaded.Data = loadDataModules(m_data.string());
      loaded.Report = std::make_unique<TbvReport>();
      templateFromJson(*loaded.Report, readFile(m_template.string()));
      if (PrepareOrReportError(*loaded.Report, [&](const std::string& text, bool isError) {
            if (isError) outcome.Error = text;
          }))
        outcome.Report = copyOfPreparedPages(*loaded.Report);
    } catch (const Error& e) {
      outcome.Error = e.what();
    }
    return outcome;
  }

  void waitForRefresh() {
    QSignalSpy refreshed(m_live, &LivePreview::refreshed);
    ASSERT_TRUE(refreshed.wait(10000)) << "no preparation after the save";
    QCoreApplication::processEvents();
  }

  // The page whose text holds what, searched from page `from` on (0-based; -1 when none).
  int pageWith(const std::string& what, int from = 1) {
    SearchRequest r;
    r.SearchText = what;
    r.FromCurrentPage = true;
    r.CurrentPage = from;
    const auto hit = searchPages(*w->Pages(), w->Zoom, r);
    return hit ? hit->Page : -1;
  }

  // What the screen shows of the window (the window's own picture where no screen exists).
  QImage onScreen(const std::string& name) {
    QCoreApplication::processEvents();
    QImage shot = w->screen()->grabWindow(w->winId()).toImage();
    if (shot.isNull() || shot.size() != w->size()) shot = w->grab().toImage();
    shot.save(QString::fromStdString(test::screenshotPath(name)));
    return shot;
  }

  fs::path m_folder, m_template, m_data;
  TStandardPreview* w = nullptr;
  LivePreview* m_live = nullptr;
  int m_preparations = 0;
};

TEST_F(LivePreviewTest, ASavedTemplateShowsOnTheSamePageAndZoom) {
  ASSERT_GE(w->PageCount(), 4);
  w->ZoomMode = zmPercent;
  w->SetZoom(150);
  w->GoToPage(3);
  w->VScroll->setValue(w->VScroll->value() + 100);  // a little way down page 3
  const int position = w->VScroll->value();
  const QImage before = onScreen("live-preview-before");

  saveAsEditorsDo(m_template, replaced(test::kOrdersTemplate, "Ordini per cliente", "Fatture per cliente"));
  waitForRefresh();
  EXPECT_EQ(w->Zoom, 150);
  EXPECT_EQ(w->CurrentPage, 3);
  EXPECT_EQ(w->VScroll->value(), position);
  EXPECT_EQ(pageWith("Fatture per cliente - pagina 3", 3), 2);
  EXPECT_EQ(pageWith("Ordini per cliente"), -1);
  EXPECT_NE(onScreen("live-preview-after-save"), before);

  // A file beside the template that is no source prepares nothing.
  const int preparations = m_preparations;
  test::writeText((m_folder / "appunti.txt").string(), "da fare");
  QTest::qWait(LivePreview::kSettleMs * 3);
  EXPECT_EQ(m_preparations, preparations);
}

TEST_F(LivePreviewTest, AFailedPreparationShowsItsErrorUntilTheNextGoodSave) {
  w->GoToPage(2);
  const int pages = w->PageCount();

  // A slip in an expression: the system's error, over the last good pages.
  saveAsEditorsDo(m_template, replaced(test::kOrdersTemplate, "[Numero]", "[Numero + ]"));
  waitForRefresh();
  EXPECT_TRUE(m_live->Failed());
  EXPECT_TRUE(w->isVisible());
  const QStringList error = w->PreparationError().split('\n');
  EXPECT_TRUE(error.size() >= 3 && error[1].startsWith("Errore. ") && error[2] == "Oggetto: Memo3")
      << w->PreparationError().toStdString();
  EXPECT_EQ(w->PageCount(), pages);
  EXPECT_EQ(w->CurrentPage, 2);
  const QImage failed = onScreen("live-preview-error");
  const QPoint strip = w->ErrorPanel->geometry().topLeft() + QPoint(2, 2);
  EXPECT_EQ(failed.pixelColor(strip), QColor(0xfd, 0xe2, 0xe1));

  // A source that is no JSON at all.
  saveAsEditorsDo(m_template, "{ \"pages\": [ ");
  waitForRefresh();
  EXPECT_TRUE(m_live->Failed());
  EXPECT_FALSE(w->PreparationError().isEmpty());

  // The data description changes too: customers from the last one.
  saveAsEditorsDo(m_data, replaced(readFile(m_data.string()), "ORDER BY id\"", "ORDER BY id DESC\""));
  saveAsEditorsDo(m_template, test::kOrdersTemplate);
  waitForRefresh();
  EXPECT_FALSE(m_live->Failed());
  EXPECT_TRUE(w->PreparationError().isEmpty());
  EXPECT_EQ(w->CurrentPage, 2);
  EXPECT_EQ(pageWith("Cliente 40"), 0);
  const QImage recovered = onScreen("live-preview-recovered");
  EXPECT_NE(recovered.pixelColor(strip), QColor(0xfd, 0xe2, 0xe1));
}

}  // namespace
}  // namespace bevaro
