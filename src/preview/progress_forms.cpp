/*
 * Runs a piece of work from inside a modal progress dialog and lets the dialog's cancel button,
 * Esc key or close box reach that work. Execute queues the step, starts the dialog's loop and
 * reports whether Close(true) ended it; reject passes a cancel to the caller's handler only while
 * Close has not been called. exportWithProgress uses the bar variant: its step exports page by
 * page, lets events run after each page so a cancel can set Cancelled, and writes the file only
 * when the export finished without an exception.
 */
#include "preview/progress_forms.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "engine/prepare/export_filters.h"
#include "engine/report.h"
#include "platform/stream.h"
#include "preview/form_font.h"
#include "preview/preview_texts.h"
#include "preview/qt_text.h"

namespace bevaro {

TProgressForm::TProgressForm(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  setFixedSize(278, 106);
  useFormFont(*this);
  // The label and button frame are shared by both dialogs; the export dialog moves the label and
  // adds the bar.
  Label1 = new QLabel("1", this);
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(20, 32, 237, 16);
  Button1 = new QPushButton(qs(previewText::cancel), this);
  Button1->setGeometry(100, 68, 75, 25);
  // The button goes through reject, so a click cancels exactly as Esc and the close box do.
  connect(Button1, &QPushButton::clicked, this, &TProgressForm::reject);
}

void TProgressForm::SetCaption(const std::string& caption) { setWindowTitle(qs(caption)); }
void TProgressForm::SetLabel(const std::string& text) { Label1->setText(qs(text)); }
void TProgressForm::SetPercent(int percent) {
  // Only the export dialog creates a bar, so in the plain dialog percentages are dropped.
  if (ProgressBar1) ProgressBar1->setValue(percent);
}

bool TProgressForm::Execute(const std::function<void()>& step, const std::function<void()>& onCancel) {
  m_onCancel = onCancel;
  m_closing = false;
  // The step runs once the dialog's own loop is up, so its button works meanwhile.
  QMetaObject::invokeMethod(this, [step] { step(); }, Qt::QueuedConnection);
  const bool ok = exec() == QDialog::Accepted;
  m_onCancel = nullptr;
  return ok;
}

void TProgressForm::Close(bool ok) {
  // Marks the end as the program's own, so a reject that follows does not call the cancel handler.
  m_closing = true;
  done(ok ? QDialog::Accepted : QDialog::Rejected);
}

void TProgressForm::reject() {
  if (!m_closing && m_onCancel) m_onCancel();
  QDialog::reject();
}

TProgressFilterForm::TProgressFilterForm(QWidget* parent) : TProgressForm(parent) {
  setWindowTitle(qs(previewText::exportCaption));
  Label1->setAlignment(Qt::AlignLeft);
  Label1->setGeometry(8, 12, 257, 16);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setGeometry(8, 32, 257, 16);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
}

void exportWithProgress(TbvReport& report, const ExportFilterClass& filter, const std::string& fileName) {
  AtomicFileStream file(fileName);
  std::unique_ptr<TbvExportFilter> f = filter.Create(file, ExportOptions{documentTitle(report, report.LoadedFileName)});
  if (!f->Proceed()) return;
  if (report.EMFPages.Count() == 0) report.PrepareReport();
  TProgressFilterForm dialog;
  // An exception cannot be let through Qt's event loop, so it is kept here and thrown again once
  // exec has returned.
  std::exception_ptr failure;
  const int count = report.EMFPages.Count();
  dialog.Execute(
      [&] {
        try {
          exportTexts(report.EMFPages, *f, [&](int done) {
            // For example 3 pages done out of 12 gives 25; an empty report shows 100 at once.
            dialog.SetPercent(count ? done * 100 / count : 100);
            // Lets the cancel button's click be handled; returning false then tells exportTexts to
            // stop.
            QCoreApplication::processEvents();
            return !dialog.Cancelled;
          });
        } catch (...) {
          failure = std::current_exception();
        }
        dialog.Close(true);
      },
      [&] { dialog.Cancelled = true; });
  if (failure) std::rethrow_exception(failure);
  // Reached only without an exception, so a failed export leaves any existing file untouched.
  file.Commit();
}

}  // namespace bevaro
