// The host's main form, clicked as a user clicks it, on the real sample files
// (template, document, demo database) the build puts beside the program.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "data/data_module.h"
#include "engine/ole_view.h"
#include "engine/pages.h"
#include "engine/prepare/page_texts.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "host/main_form.h"
#include "platform/component.h"
#include "platform/ui_services.h"
#include "preview/preview_window.h"
#include "preview/standard_preview.h"
#include "render/page_export.h"

namespace bevaro {
namespace {

namespace fs = std::filesystem;

void ensureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "host_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // outlives every widget of the run
  (void)app;
}

std::string screenshotPath(const std::string& name) {
  const auto folder = fs::path(BEVARO_BINARY_DIR) / "screenshots";
  fs::create_directories(folder);
  return (folder / (name + ".png")).string();
}

/// What the preview showed while it was open.
struct PreviewSeen {
  bool Shown = false;
  std::string Caption;
  std::vector<std::vector<std::string>> PageTexts;  // per page, CP1252
  QImage FirstPage;                                 // page 1 at 100 %
};

std::vector<std::string> textsOf(const Metafile& page) {
  std::vector<std::string> texts;
  for (const CollectedText& t : collectPageTexts(page)) texts.push_back(t.Text);
  return texts;
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

/// A copy of the host's sample files in a folder of this test, the demo data
/// module listed as the program lists it, and the form.
class HostForm : public testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    RegisterStandardPreview();
    headlessUi().ClearShown();
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    m_folder = fs::path(BEVARO_BINARY_DIR) / "host-tests" / (std::string(test->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    for (const char* f : {"prova.bvf", "prova.pdf", "prova.sqlite", "prova.data.json"})
      fs::copy_file(fs::path(BEVARO_HOST_SAMPLES) / f, m_folder / f);
    m_data = loadDataModules((m_folder / "prova.data.json").string());
    m_form = std::make_unique<TForm1>();
    m_form->Folder = m_folder.string() + "/";
    m_form->show();
  }

  void TearDown() override {
    m_form.reset();
    m_data.reset();
    fs::remove_all(m_folder);
  }

  /// Clicks "Anteprima"; while the preview is open, notes what it shows (and
  /// leaves a screenshot under screenshot's name), then closes it.
  PreviewSeen click(const std::string& screenshot = "") {
    PreviewSeen seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      const auto open = PreviewList();
      if (open.empty() || !open.front()->isVisible()) return;
      auto* preview = qobject_cast<TStandardPreview*>(open.front());
      poll.stop();
      QCoreApplication::processEvents();
      seen.Shown = true;
      seen.Caption = preview->windowTitle().toStdString();
      const TbvEMFPages& pages = *preview->Pages();
      for (int i = 0; i < pages.Count(); ++i) seen.PageTexts.push_back(textsOf(pages.Pages(i).Metafile));
      if (pages.Count() > 0) seen.FirstPage = renderPage(pages.Pages(0).Metafile, 1.0);
      if (!screenshot.empty()) preview->grab().save(QString::fromStdString(screenshotPath(screenshot)));
      preview->close();
    });
    poll.start(20);
    m_form->Button1->click();
    return seen;
  }

  /// The OLE objects on the report's first page.
  std::vector<TbvOLEView*> oleViewsOnFirstPage() const {
    std::vector<TbvOLEView*> found;
    const TbvPage& page = m_form->bvReport1->Pages.Pages(0);
    for (const auto& view : page.Objects)
      if (auto* ole = dynamic_cast<TbvOLEView*>(view.get())) found.push_back(ole);
    return found;
  }

  fs::path m_folder;
  std::unique_ptr<DataModules> m_data;
  std::unique_ptr<TForm1> m_form;
};

TEST_F(HostForm, IsLaidOutAsDesignedWithItsReport) {
  EXPECT_EQ(m_form->windowTitle(), "Form1");
  EXPECT_EQ(m_form->size(), QSize(152, 41));  // client area of the 160 x 75 window
  EXPECT_EQ(m_form->Button1->text(), "Anteprima");
  EXPECT_EQ(m_form->Button1->geometry(), QRect(8, 8, 138, 25));
  m_form->grab().save(QString::fromStdString(screenshotPath("host-form")));
  m_form->resize(300, 41);
  EXPECT_EQ(m_form->Button1->geometry(), QRect(8, 8, 286, 25));  // anchored left and right

  const TbvReport& report = *m_form->bvReport1;
  EXPECT_EQ(report.Title, "Master-Detail");
  EXPECT_EQ(report.PixelsPerInch, 96);
  EXPECT_TRUE(report.ModalPreview);
  EXPECT_TRUE(report.ShowProgress);
  EXPECT_EQ(qualifiedName(report), "Form1.bvReport1");
  EXPECT_EQ(report.Pages.Count(), 1);  // the empty default page until the first click
}

TEST_F(HostForm, ClickShowsTheDocumentFirstThenTheMasterDetailPages) {
  const PreviewSeen seen = click("host-preview");
  ASSERT_TRUE(seen.Shown);
  EXPECT_EQ(seen.Caption, "Anteprima - Master-Detail");
  ASSERT_EQ(seen.PageTexts.size(), 4u);
  EXPECT_TRUE(contains(seen.PageTexts[0], "Master-Detail: documento allegato"));
  EXPECT_TRUE(contains(seen.PageTexts[0], "Pagina 1 di 4"));
  EXPECT_TRUE(contains(seen.PageTexts[1], "Ordini per cliente"));
  EXPECT_TRUE(contains(seen.PageTexts[1], "Rossi Arredamenti S.r.l."));
  EXPECT_TRUE(contains(seen.PageTexts[1], "Totale cliente"));
  EXPECT_TRUE(contains(seen.PageTexts[1], "5.066,55"));  // the first customer's order sum
  EXPECT_TRUE(contains(seen.PageTexts[3], "Totale generale"));
  EXPECT_TRUE(contains(seen.PageTexts[3], "66.001,54"));  // every order of the demo database
  EXPECT_TRUE(contains(seen.PageTexts[3], "Pagina 4 di 4"));

  // The document fills the object's rectangle (100, 100, 600 x 900): the left
  // edge of its framed box lies at about x 160, y 533 to 629 of the page.
  const QImage& page = seen.FirstPage;
  const auto darkInRow = [&](int x0, int x1, int y) {
    for (int x = x0; x <= x1; ++x)
      if (qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  EXPECT_TRUE(darkInRow(150, 170, 580));   // the box's left edge, inside the object
  EXPECT_FALSE(darkInRow(40, 98, 580));    // left of the object: the page is blank
  EXPECT_FALSE(darkInRow(702, 750, 580));  // right of it too
}

TEST_F(HostForm, ClosingReleasesTheDocumentAndASecondClickShowsTheSame) {
  const PreviewSeen first = click();
  ASSERT_TRUE(first.Shown);
  std::vector<TbvOLEView*> ole = oleViewsOnFirstPage();
  ASSERT_EQ(ole.size(), 1u);
  EXPECT_EQ(m_form->bvReport1->Pages.Pages(0).Objects.front().get(), ole[0]);  // ahead of every band
  EXPECT_FALSE(ole[0]->OleContainer.HasObject());  // released once the preview closed
  EXPECT_EQ(m_form->bvReport1->EMFPages.Count(), 0);

  const PreviewSeen second = click();
  ASSERT_TRUE(second.Shown);
  EXPECT_EQ(second.PageTexts, first.PageTexts);
  EXPECT_EQ(oleViewsOnFirstPage().size(), 1u);  // the reload dropped the first click's view
  EXPECT_EQ(TbvOLEView::LiveCount(), 1);
}

TEST_F(HostForm, MissingTemplateSaysSoAndLeavesTheReportAsItWas) {
  ASSERT_TRUE(click().Shown);
  const std::size_t objects = m_form->bvReport1->Pages.Pages(0).Objects.size();
  fs::remove(m_folder / "prova.bvf");
  headlessUi().ClearShown();

  EXPECT_FALSE(click().Shown);
  const std::string path = m_folder.string() + "/prova.bvf";
  ASSERT_EQ(headlessUi().Shown().size(), 1u);
  EXPECT_EQ(headlessUi().Shown()[0],
            (ShownMessage{msg::templateFileMissing("Form1.bvReport1", path), kApplicationTitle, MessageIcon::Error}));
  EXPECT_EQ(m_form->bvReport1->Pages.Count(), 2);
  EXPECT_EQ(m_form->bvReport1->Pages.Pages(0).Objects.size(), objects);
  EXPECT_EQ(TbvOLEView::LiveCount(), 1);  // no new object was made

  fs::copy_file(fs::path(BEVARO_HOST_SAMPLES) / "prova.bvf", m_folder / "prova.bvf");
  EXPECT_EQ(click().PageTexts.size(), 4u);  // the program goes on working
}

TEST_F(HostForm, MissingDocumentSaysSoShowsNothingAndLeavesTheLoadedTemplate) {
  fs::remove(m_folder / "prova.pdf");
  EXPECT_FALSE(click().Shown);
  ASSERT_EQ(headlessUi().Shown().size(), 1u);
  EXPECT_NE(headlessUi().Shown()[0].Text.find("prova.pdf"), std::string::npos);
  EXPECT_EQ(headlessUi().Shown()[0].Caption, kApplicationTitle);
  EXPECT_EQ(m_form->bvReport1->Pages.Count(), 2);  // loaded in step 2
  EXPECT_TRUE(oleViewsOnFirstPage().empty());      // the view was not inserted
  EXPECT_EQ(TbvOLEView::LiveCount(), 0);           // and was released

  fs::copy_file(fs::path(BEVARO_HOST_SAMPLES) / "prova.pdf", m_folder / "prova.pdf");
  EXPECT_EQ(click().PageTexts.size(), 4u);
}

TEST_F(HostForm, DamagedTemplateStillShowsTheDocumentAlone) {
  std::ofstream(m_folder / "prova.bvf", std::ios::binary | std::ios::trunc) << "non un modello";
  const PreviewSeen seen = click();
  ASSERT_FALSE(headlessUi().Shown().empty());
  EXPECT_EQ(headlessUi().Shown()[0].Text, msg::templateLoadFailed);
  ASSERT_TRUE(seen.Shown);
  ASSERT_EQ(seen.PageTexts.size(), 1u);  // one empty page with the document
  EXPECT_TRUE(seen.PageTexts[0].empty());
  EXPECT_LT(qGray(seen.FirstPage.pixel(160, 580)), 255);  // the document is drawn (its box's edge)
}

}  // namespace
}  // namespace bevaro
