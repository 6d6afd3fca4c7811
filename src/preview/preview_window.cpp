#include "preview/preview_window.h"

#include <QApplication>
#include <QHideEvent>

#include "engine/prepare/preview_class.h"
#include "engine/report.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "preview/standard_preview.h"

namespace bevaro {

namespace {

// The engine's handle on a preview: the window lives on by itself (a
// non-modal one until it hides), so the handle only starts it.
class StandardPreviewClass : public ReportPreview {
 public:
  void ShowReport(TbvReport& report, const std::string& caption) override {
    auto* window = new TStandardPreview;
    window->setWindowTitle(QString::fromStdString(toUtf8(caption)));
    window->ShowPreview(report);
  }
};

}  // namespace

TbvPreview::TbvPreview(QWidget* parent) : QDialog(parent) {
  setProperty("bevaroPreview", true);
}

TbvPreview::~TbvPreview() = default;

void TbvPreview::ShowPreview(TbvReport& report) {
  // Each preview is a new window (a hidden one is released), so none is showing yet.
  Modal = report.ModalPreview;
  if (Modal) {
    Report = &report;
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    setWindowState(Qt::WindowMaximized);
    exec();
    return;
  }
  m_copy = copyOfPreparedPages(report);
  Report = m_copy.get();
  setWindowFlag(Qt::WindowStaysOnTopHint, true);
  setWindowState(Qt::WindowMaximized);
  show();
}

void TbvPreview::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  if (e->spontaneous()) return;  // minimised: the window is still open
  setProperty("bevaroPreview", false);
  if (!Modal) {
    Report = nullptr;
    m_copy.reset();
  }
  deleteLater();
}

std::unique_ptr<TbvReport> copyOfPreparedPages(const TbvReport& report) {
  MemoryStream bytes;
  report.EMFPages.SaveToStream(bytes);
  auto copy = std::make_unique<TbvReport>();
  bytes.Seek(0);
  copy->EMFPages.LoadFromStream(bytes);
  return copy;
}

std::vector<TbvPreview*> PreviewList() {
  std::vector<TbvPreview*> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = qobject_cast<TbvPreview*>(w); p && p->property("bevaroPreview").toBool()) open.push_back(p);
  return open;
}

void RegisterStandardPreview() {
  SetPreviewClass([] { return std::make_unique<StandardPreviewClass>(); });
}

}  // namespace bevaro
