#pragma once
// The base of preview windows: the report whose prepared pages are shown,
// modal or not, and the open windows. A non-modal window keeps a private copy
// of the pages, since the report clears its own as soon as the preview opens.

#include <QDialog>
#include <memory>
#include <vector>

namespace bevaro {

class TbvReport;

class TbvPreview : public QDialog {
  Q_OBJECT
 public:
  explicit TbvPreview(QWidget* parent = nullptr);
  ~TbvPreview() override;

  /// Plays prepared page pageIndex into rect of the painter; the page canvas
  /// passes itself, so that records outside its repaint area are skipped.
  virtual void PaintPage(QPainter& dc, int pageIndex, const QRect& rect) = 0;

  /// Shows the report's pages: modally (returns when the window closes), or
  /// with a private copy of the pages and without waiting.
  void ShowPreview(TbvReport& report);

  TbvReport* Report = nullptr;
  bool Modal = true;

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  std::unique_ptr<TbvReport> m_copy;  // the pages of a non-modal window
};

/// A report holding only a copy of report's prepared pages, which lives on
/// without the template and the data they came from.
std::unique_ptr<TbvReport> copyOfPreparedPages(const TbvReport& report);

/// The preview windows open now (each removes itself when it hides).
std::vector<TbvPreview*> PreviewList();

/// Registers TStandardPreview as the engine's preview class.
void RegisterStandardPreview();

}  // namespace bevaro
