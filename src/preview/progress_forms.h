#pragma once
// The progress dialogs: TProgressForm runs a preparation from inside its modal
// loop with a cancel button; TProgressFilterForm shows an export's progress bar.

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <string>

#include "platform/ui_services.h"

namespace bevaro {

struct ExportFilterClass;
class TbvReport;

class TProgressForm : public QDialog, public ProgressDialog {
  Q_OBJECT
 public:
  explicit TProgressForm(QWidget* parent = nullptr);

  void SetCaption(const std::string& caption) override;
  void SetLabel(const std::string& text) override;
  void SetPercent(int percent) override;
  bool Execute(const std::function<void()>& step, const std::function<void()>& onCancel) override;
  void Close(bool ok) override;
  bool Visible() const override { return isVisible(); }

  QLabel* Label1 = nullptr;
  QPushButton* Button1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;  // the export dialog's only

 protected:
  void reject() override;  // Esc and the window's close box cancel like the button

 private:
  std::function<void()> m_onCancel;
  bool m_closing = false;
};

/// The export dialog: same frame, a progress bar, and a cancel button that sets Cancelled.
class TProgressFilterForm : public TProgressForm {
  Q_OBJECT
 public:
  explicit TProgressFilterForm(QWidget* parent = nullptr);
  bool Cancelled = false;
};

/// Exports the report's prepared pages through a filter into a file, with the
/// export dialog; its cancel button stops after the page being exported. A
/// file that cannot be written throws the system's error and leaves an
/// existing file as it was.
void exportWithProgress(TbvReport& report, const ExportFilterClass& filter, const std::string& fileName);

}  // namespace bevaro
