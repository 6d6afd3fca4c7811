// The preparation driver: progress texts of one and two passes, the progress
// event, cancelling, and ShowReport's error box.

#include <gtest/gtest.h>

#include "engine/prepare/prepare_support.h"
#include "engine/prepare/preview_class.h"
#include "platform/ui_services.h"

namespace bevaro {
namespace {

using test::band;
using test::memo;
using test::shopTemplate;

/// Services whose progress dialog keeps every label it was given.
class RecordingUi : public HeadlessUi {
 public:
  class Dialog : public ProgressDialog {
   public:
    explicit Dialog(RecordingUi& ui) : m_ui(ui) {}
    void SetCaption(const std::string& caption) override { m_ui.Captions.push_back(caption); }
    void SetLabel(const std::string& text) override { m_ui.Labels.push_back(text); }
    void SetPercent(int) override {}
    // Runs the step synchronously and stores onCancel so ProcessMessages can press it; m_ok is
    // reset for each run and becomes false only through Close.
    bool Execute(const std::function<void()>& step, const std::function<void()>& onCancel) override {
      m_visible = true;
      m_ok = true;
      m_ui.CancelButton = onCancel;
      step();
      m_visible = false;
      return m_ok;
    }
    void Close(bool ok) override {
      m_ok = ok;
      m_visible = false;
    }
    bool Visible() const override { return m_visible; }

   private:
    RecordingUi& m_ui;
    bool m_visible = false, m_ok = true;
  };
  std::unique_ptr<ProgressDialog> CreateProgressDialog() override { return std::make_unique<Dialog>(*this); }
  // Presses cancel once the label count reaches PressCancelAtLabel; it fires again on each later
  // call, not just once.
  void ProcessMessages() override {
    if (PressCancelAtLabel && CancelButton && Labels.size() >= PressCancelAtLabel) CancelButton();
  }

  std::vector<std::string> Captions, Labels;
  std::function<void()> CancelButton;
  std::size_t PressCancelAtLabel = 0;  // 0: never
};

class PreparationDriver : public testing::Test {
 protected:
  // The error flag lives in shared engine state, so each test starts it clear. The UI pointer is
  // reset in TearDown because m_ui dies with the fixture.
  void SetUp() override {
    engine().ErrorFlag = false;
    setUiServices(&m_ui);
  }
  void TearDown() override { setUiServices(nullptr); }

  /// One page per customer.
  std::string pagePerCustomer(const std::string& reportExtra = "") {
    // The memo prints the customer's name, its page number and the total; the report footer prints
    // "fine".
    return shopTemplate({band("btMasterData", 130, 20, R"("auxText": "Clienti", "flags": 2)"),
                         memo(40, 131, 300, 18, "[nome] [PAGE#]/[TOTALPAGES]"), band("btReportFooter", 200, 20),
                         memo(40, 201, 100, 18, "fine")},
                        "", reportExtra);
  }

  EngineContextGuard m_context;
  RecordingUi m_ui;
};

// With two passes the first pass shows record counts, and the second pass shows pages out of the
// now-known total of 4, which also fills the last page's TOTALPAGES.
TEST_F(PreparationDriver, TwoPassesShowTheFirstPassThenThePagesOfTheTotal) {
  auto data = test::loadShop("progress-two");
  test::Prepared p(pagePerCustomer(R"("doublePass": true)"), false);
  p.Report->Title = "Vendite";
  p.Report->ShowProgress = true;
  ASSERT_EQ(p.Report->PrepareReport().Status, PrepareResult::Outcome::Finished);
  EXPECT_EQ(p.Lines().back(), "Neri 4/4|fine");
  ASSERT_FALSE(m_ui.Captions.empty());
  EXPECT_EQ(m_ui.Captions[0], "Vendite - Report in preparazione");
  EXPECT_EQ(m_ui.Labels.front(), "Esecuzione 1° passo:  1");
  EXPECT_NE(std::find(m_ui.Labels.begin(), m_ui.Labels.end(), "Esecuzione 1° passo:  3"), m_ui.Labels.end());
  EXPECT_NE(std::find(m_ui.Labels.begin(), m_ui.Labels.end(), "Pagina in costruzione:  3 di 4"), m_ui.Labels.end());
}

// Once OnProgress is set, the dialog gets no labels at all.
TEST_F(PreparationDriver, AProgressHandlerReplacesTheDialog) {
  auto data = test::loadShop("progress-event");
  test::Prepared p(pagePerCustomer(), false);
  std::vector<int> seen;
  p.Report->ShowProgress = true;
  p.Report->OnProgress = [&](int n) { seen.push_back(n); };
  p.Report->PrepareReport();
  EXPECT_TRUE(m_ui.Labels.empty());
  // The start, each new page, the end of the template page and the end of the build.
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 2, 3, 4, 4}));
  EXPECT_EQ(p.Lines().front(), "Rossi 1/0");  // one pass with the dialog unused: TOTALPAGES stays 0
}

// The third label comes as the second page opens, so only the first customer's line prints before
// the report footer.
TEST_F(PreparationDriver, CancellingStopsTheDataButFinishesThePage) {
  auto data = test::loadShop("cancel");
  test::Prepared p(pagePerCustomer(), false);
  p.Report->ShowProgress = true;
  m_ui.PressCancelAtLabel = 3;  // as the second page opens
  EXPECT_TRUE(p.Report->PrepareReport().Cancelled());
  EXPECT_FALSE(engine().ErrorFlag);
  // No further record, but the page-end bands still print.
  EXPECT_EQ(p.Lines(), (std::vector<std::string>{"Rossi 1/0", "fine"}));
}

// Preparation fails, and ShowReport reports it in one box. It also clears the error flag and drops
// any pages.
TEST_F(PreparationDriver, ShowReportShowsTheErrorBoxAndClearsThePages) {
  test::Prepared p(shopTemplate({band("btMasterData", 130, 20, R"("auxText": "Nessuno")"), memo(40, 131, 100, 18, "x")}),
                   false);
  p.Report->ShowReport();
  ASSERT_EQ(m_ui.Shown().size(), 1u);
  EXPECT_EQ(m_ui.Shown()[0].Caption, "Errore");
  EXPECT_EQ(m_ui.Shown()[0].Text.find("Si è verificato un errore durante la fase di preparazione\r"), 0u);
  EXPECT_FALSE(engine().ErrorFlag);
  EXPECT_EQ(p.Report->EMFPages.Count(), 0);
}

// Recorded writes through pointers into this test's locals, so the factory is reset before they go
// out of scope.
TEST_F(PreparationDriver, ShowReportOpensTheRegisteredPreviewWithItsCaption) {
  struct Recorded : ReportPreview {
    std::string* Caption;
    int* Pages;
    void ShowReport(TbvReport& report, const std::string& caption) override {
      *Caption = caption;
      *Pages = report.EMFPages.Count();
    }
  };
  std::string caption;
  int pages = 0;
  SetPreviewClass([&] {
    auto r = std::make_unique<Recorded>();
    r->Caption = &caption;
    r->Pages = &pages;
    return r;
  });
  auto data = test::loadShop("preview");
  test::Prepared p(pagePerCustomer(), false);
  p.Report->Title = "Vendite";
  p.Report->ShowReport();
  SetPreviewClass({});
  // The caption is "Anteprima - " followed by the report title; the four pages exist while the
  // preview is open.
  EXPECT_EQ(caption, "Anteprima - Vendite");
  EXPECT_EQ(pages, 4);
  EXPECT_EQ(p.Report->EMFPages.Count(), 0);  // cleared once the preview closed
}

}  // namespace
}  // namespace bevaro
