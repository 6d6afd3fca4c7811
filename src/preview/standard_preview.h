#pragma once
// The preview window of this system: navigation, zoom by percentage or fit
// mode, full screen, text search, opening and saving prepared reports, printing.

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <string>

#include "preview/page_search.h"
#include "preview/preview_layout.h"
#include "preview/preview_window.h"

namespace bevaro {

class TPaintPanel;
class TbvEMFPages;

/// Search settings kept for the program's run and shown each time the find dialog opens.
struct FindSettings {
  bool MatchCase = false;
  bool PartOfWord = true;
  int Origin = 0;  // 0 first page, 1 current page, 2 next, 3 previous
  bool NextAllowed = false, PreviousAllowed = false;
  std::string Text;                  // UTF-8
  std::vector<std::string> History;  // texts found so far
};
/// The settings of this program run (owned by the application object).
FindSettings& findSettings();

class TStandardPreview : public TbvPreview {
  Q_OBJECT
 public:
  explicit TStandardPreview(QWidget* parent = nullptr);
  ~TStandardPreview() override;

  void PaintPage(QPainter& dc, int pageIndex, const QRect& rect) override;

  virtual void OpenReport();
  virtual void SaveReport();
  virtual void PrintReport();
  virtual void FindInReport();
  virtual void ShowFirstPage() { GoToPage(1); }
  virtual void ShowLastPage() { GoToPage(PageCount()); }
  virtual void ShowNextPage();
  virtual void ShowPrevPage();
  virtual void ZoomToPageWidth() { zoomToMode(zmPageWidth); }
  virtual void ZoomToOnePage() { zoomToMode(zmOnePage); }
  virtual void ZoomToTwoPages() { zoomToMode(zmTwoPages); }

  void GoToPage(int n);
  QPoint GetPageOrigin(int pageIndex) const;
  void SetZoom(double z);
  void ApplyZoomMode();
  void ApplyZoomText();
  void UpdateZoomText();
  void SetFullScreen(bool on);
  void ShowStatusBar(bool on);

  /// Loads a prepared-report file and shows it from page 1 at 100 %; the
  /// system's message box reports a file that cannot be read.
  void OpenReportFile(const std::string& fileName);
  /// Saves under the save dialog's filter index (1 .bvp, 2 the current page as
  /// .emf, 3 on: the registered export filters); a failure shows its message.
  void SaveReportAs(const std::string& fileName, int filterIndex);
  /// Runs a search as the find dialog's OK does, with the dialog's choices.
  void Find(const SearchRequest& request);
  /// Shows the pages of another preparation in place of these, on the same
  /// page, scroll position and zoom (the last page when fewer remain), and
  /// takes down a preparation error. The caller keeps report alive while shown.
  void ShowPreparedPages(TbvReport& report);
  /// Shows a failed preparation's message (UTF-8, as the engine words it) in
  /// a strip above the pages, which stay as they were.
  void ShowPreparationError(const std::string& text);
  /// The message the strip shows; empty when none shows.
  QString PreparationError() const;

  int PageCount() const;
  const TbvEMFPages* Pages() const;
  /// Text the page-number box shows ("3 di 12", or in full screen "Pagina 3 di 12").
  QString PageNumberText() const;

  // Run-time fields.
  TPaintPanel* PaintPanel = nullptr;
  int CurrentPage = 1;
  double Zoom = 100;
  TZoomMode ZoomMode = zmPercent;
  double PrevZoom = 100;
  TZoomMode PrevZoomMode = zmPercent;
  bool Resized = false;
  int LastVPos = 0, LastHPos = 0;
  int MaxPageWidth = 0, MaxPageHeight = 0;
  bool FullScreen = false;
  Qt::WindowStates SavedWindowState;
  bool StatusBarShown = true, SavedStatusBarShown = true;
  int ScrollSmallStep = 20, ScrollLargeStep = 200;

  // Search.
  bool HitActive = false;
  SearchHit Hit;
  int LastHitNo = 0;
  int BlinkCount = 0;

  // Controls (names of the window's layout).
  QWidget* StatusBar = nullptr;
  QComboBox* ZoomBtn = nullptr;
  QToolButton *OpenBtn = nullptr, *SaveBtn = nullptr, *PrintBtn = nullptr, *FindBtn = nullptr,
              *ScreenBtn = nullptr, *CloseBtn = nullptr;
  QWidget *Panel0 = nullptr, *Panel1 = nullptr, *Panel2 = nullptr;
  QScrollBar *VScroll = nullptr, *HScroll = nullptr;
  QWidget* SpacePanel = nullptr;
  QWidget *BPanel = nullptr, *LeftPanel = nullptr, *CenterPanel = nullptr, *RightPanel = nullptr;
  QToolButton *FullScrBtn = nullptr, *OnePageBtn = nullptr, *TwoPageBtn = nullptr, *WdtPageBtn = nullptr;
  QToolButton *FirstBtn = nullptr, *PrevBtn = nullptr, *NextBtn = nullptr, *LastBtn = nullptr;
  QLabel* LabelPage = nullptr;
  QWidget* PagePanel = nullptr;
  QLabel* ErrorPanel = nullptr;  // a failed preparation's message, over the top of the pages
  QTimer* Timer = nullptr;
  QMenu* PopupMenu = nullptr;

  /// Shows the context menu's marks for the zoom in force and pops it up at a screen point.
  void PopupContextMenu(const QPoint& globalPos, bool exec = true);
  /// Ends a blinking highlight at once.
  void EndHighlight();
  void RefreshPageNumber();
  /// Scroll-bar ranges for the zoom in force (the panel's busy paint).
  void UpdateScrollRanges();

 signals:
  /// The print dialog was confirmed: pages from to to (1-based), copies, collation.
  void printRequested(int from, int to, int copies, bool collate);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildControls();
  void buildContextMenu();
  void layoutControls();
  void startShowing();
  void measurePages();
  /// The button bar and scroll bars back, the full-screen page box hidden.
  void showWindowedLayout();
  void zoomToMode(TZoomMode mode);
  /// Prints what the print dialog asked for; a failed print shows its message.
  void printPages(int from, int to, int copies, bool collate);
  void onScroll(bool vertical, int value);
  void timerTick();
  void restoreZoomText();

  bool m_applyingZoom = false;
};

}  // namespace bevaro
