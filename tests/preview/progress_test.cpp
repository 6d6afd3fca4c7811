// The preparation's progress dialog as a window: its cancel button stops the
// build, and the preview then opens on the pages made so far.
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include "engine/context.h"
#include "engine/prepare/preview_class.h"
#include "preview/preview_support.h"
#include "preview/preview_window.h"
#include "preview/progress_forms.h"
#include "preview/qt_ui_services.h"
#include "preview/standard_preview.h"

namespace bevaro {
namespace {

// Installs the windowed services for one test and puts the headless ones back.
struct WindowedUi {
  WindowedUi() {
    test::ensureApplication();
    installQtUserInterface();
  }
  ~WindowedUi() {
    setUiServices(nullptr);
    SetPreviewClass({});
  }
};

template <class W>
W* firstVisible() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<W*>(w); t && t->isVisible()) return t;
  return nullptr;
}

TEST(ProgressDialog, CancelStopsPreparationAndThePreviewShowsThePagesSoFar) {
  WindowedUi ui;
  auto orders = test::ordersReport("cancel", 400);
  QString label, caption;
  int shownPages = -1;
  // Cancel as soon as the dialog shows its first page number.
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* d = firstVisible<TProgressForm>(); d && label.isEmpty()) {
      label = d->Label1->text();
      caption = d->windowTitle();
      d->grab().save(QString::fromStdString(test::screenshotPath("progress-dialog")));
      d->Button1->click();
    }
    if (auto* p = firstVisible<TStandardPreview>()) {
      shownPages = p->PageCount();
      p->close();
    }
  });
  poll.start();
  orders.Report->Title = "Ordini";
  orders.Report->ShowReport();
  poll.stop();
  EXPECT_EQ(caption, "Ordini - Report in preparazione");
  EXPECT_TRUE(label.startsWith("Pagina in costruzione:  ")) << label.toStdString();
  EXPECT_GE(shownPages, 1);
  EXPECT_LT(shownPages, 20);  // 400 customers fill far more pages
  EXPECT_FALSE(engine().ErrorFlag);
}

TEST(ProgressDialog, ExportDialogCancelSetsItsFlag) {
  test::ensureApplication();
  TProgressFilterForm d;
  EXPECT_EQ(d.windowTitle(), "Esportazione...");
  bool cancelled = false;
  const bool ok = d.Execute(
      [&] {
        d.SetPercent(40);
        d.grab().save(QString::fromStdString(test::screenshotPath("export-progress-dialog")));
        d.Button1->click();
      },
      [&] { cancelled = true; });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(d.ProgressBar1->value(), 40);
}

TEST(PreviewList, ANonModalPreviewKeepsItsOwnCopyOfThePages) {
  WindowedUi ui;
  auto orders = test::ordersReport("nonmodal", 30);
  orders.Report->ModalPreview = false;
  orders.Report->ShowProgress = false;
  orders.Report->ShowReport();  // clears the report's own pages on return
  EXPECT_EQ(orders.Report->EMFPages.Count(), 0);
  ASSERT_EQ(PreviewList().size(), 1u);
  QPointer<TStandardPreview> p = qobject_cast<TStandardPreview*>(PreviewList().front());
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->Modal);
  EXPECT_GE(p->PageCount(), 2);
  EXPECT_EQ(p->windowTitle(), "Anteprima");
  p->close();
  EXPECT_TRUE(PreviewList().empty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(p.isNull());  // released once hidden
}

}  // namespace
}  // namespace bevaro
