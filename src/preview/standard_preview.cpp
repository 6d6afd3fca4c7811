/*
 * Shows a report's prepared pages in a window with a zoom box and file buttons on top, the page
 * area with two scroll bars, page navigation at the bottom, a page label for full screen and a
 * strip for preparation errors. Zoom, zoom mode, current page and scroll positions are shared
 * state: SetZoom recomputes the scroll ranges from layoutPages and repaints, onScroll moves the
 * painted pixels, and PaintPage plays one page's metafile, skipping records outside the repaint
 * area and blinking the hit that Find locates. A program-initiated show resets everything to page
 * 1 at 100 percent. Opening, saving, exporting and printing go through the report and the engine's
 * services, and their exceptions become message boxes.
 */
#include "preview/standard_preview.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "engine/prepare/emf_pages.h"
#include "engine/prepare/export_filters.h"
#include "engine/prepare/prepared_file.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "graphics/emf_reader.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "preview/find_form.h"
#include "preview/form_font.h"
#include "preview/paint_panel.h"
#include "preview/preview_texts.h"
#include "preview/progress_forms.h"
#include "preview/qt_text.h"
#include "render/document_filters.h"
#include "render/emf_player.h"
#include "render/qt_printer.h"

namespace bevaro {

namespace {

// Height of both bars; a hidden bar counts as 0 in layoutControls.
constexpr int kBarHeight = 24;

// A null caption gives an icon-only button.
QToolButton* speedButton(QWidget* parent, const char* caption, const char* hint, QStyle::StandardPixmap glyph,
                         QRect geometry) {
  auto* b = new QToolButton(parent);
  if (caption) b->setText(qs(caption));
  b->setToolTip(qs(hint));
  b->setIcon(parent->style()->standardIcon(glyph));
  b->setToolButtonStyle(caption ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  b->setAutoRaise(true);
  // Buttons never take focus, so a click leaves the zoom box focused and the ApplyZoomText call at
  // the start of each action still applies what was typed there.
  b->setFocusPolicy(Qt::NoFocus);
  b->setGeometry(geometry);
  return b;
}

// A blank 4-pixel gap; its event filter makes a click on it commit the zoom text.
QWidget* separator(QWidget* parent, int x) {
  auto* w = new QWidget(parent);
  w->setGeometry(x, 2, 4, 20);
  return w;
}

}  // namespace

FindSettings& findSettings() {
  // Kept on the application object, so that it lasts the program's run and no
  // global of our own holds it.
  static const char* const kKey = "bevaroFindSettings";
  QObject* app = QCoreApplication::instance();
  // The holder is found by object name among the application's direct children and created on the
  // first call, so every preview window shares one set of search settings.
  auto* holder = app ? app->findChild<QObject*>(kKey, Qt::FindDirectChildrenOnly) : nullptr;
  struct Holder : QObject {
    FindSettings Settings;
  };
  if (!holder) {
    holder = new Holder;
    holder->setObjectName(kKey);
    holder->setParent(app);
  }
  return static_cast<Holder*>(holder)->Settings;
}

TStandardPreview::TStandardPreview(QWidget* parent) : TbvPreview(parent) {
  setWindowTitle(qs("Anteprima"));
  setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(768, 537);
  useFormFont(*this);
  setFocusPolicy(Qt::StrongFocus);
  // The controls come first: the context menu copies their icons, texts and zoom items, and
  // eventFilter does nothing of its own until PopupMenu exists.
  buildControls();
  buildContextMenu();
}

TStandardPreview::~TStandardPreview() = default;

void TStandardPreview::buildControls() {
  StatusBar = new QWidget(this);
  StatusBar->setFixedHeight(kBarHeight);
  // A mouse release on the bar commits the typed zoom text (see eventFilter).
  StatusBar->installEventFilter(this);
  ZoomBtn = new QComboBox(StatusBar);
  ZoomBtn->setEditable(true);
  // Typed text is never added to the list; ApplyZoomText reads it from currentText.
  ZoomBtn->setInsertPolicy(QComboBox::NoInsert);
  ZoomBtn->setGeometry(11, 1, 75, 22);
  ZoomBtn->setMaxVisibleItems(9);
  ZoomBtn->setFocusPolicy(Qt::ClickFocus);
  ZoomBtn->setToolTip(qs(previewText::zoomHint));
  for (const char* z : {"200%", "150%", "100%", "75%", "50%", "25%"}) ZoomBtn->addItem(z);
  // The mode texts follow the percentages; kZoomModeTexts is indexed by mode minus 1 wherever a
  // mode is shown.
  for (const char* m : kZoomModeTexts) ZoomBtn->addItem(qs(m));
  ZoomBtn->setCurrentText("100%");
  // The line edit's filter commits on Enter and swallows characters zoomCharAllowed rejects.
  ZoomBtn->lineEdit()->installEventFilter(this);
  connect(ZoomBtn, &QComboBox::activated, this, [this] { ApplyZoomText(); });

  OpenBtn = speedButton(StatusBar, previewText::open, previewText::openHint, QStyle::SP_DialogOpenButton, {96, 1, 75, 22});
  SaveBtn = speedButton(StatusBar, previewText::save, previewText::saveHint, QStyle::SP_DialogSaveButton, {172, 1, 75, 22});
  PrintBtn = speedButton(StatusBar, previewText::print, previewText::printHint, QStyle::SP_FileIcon, {248, 1, 75, 22});
  FindBtn = speedButton(StatusBar, previewText::find, previewText::findHint, QStyle::SP_FileDialogContentsView, {324, 1, 75, 22});
  ScreenBtn = speedButton(StatusBar, previewText::screen, previewText::screenHint, QStyle::SP_TitleBarMaxButton, {407, 1, 75, 22});
  CloseBtn = speedButton(StatusBar, previewText::close, previewText::closeHint, QStyle::SP_DialogCloseButton, {490, 1, 68, 22});
  Panel0 = separator(StatusBar, 89);
  Panel1 = separator(StatusBar, 401);
  Panel2 = separator(StatusBar, 484);
  for (QWidget* w : {Panel0, Panel1, Panel2}) w->installEventFilter(this);
  connect(OpenBtn, &QToolButton::clicked, this, [this] { OpenReport(); });
  connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveReport(); });
  connect(PrintBtn, &QToolButton::clicked, this, [this] { PrintReport(); });
  // PrintReport only emits the chosen range; this connection does the printing.
  connect(this, &TStandardPreview::printRequested, this, &TStandardPreview::printPages);
  connect(FindBtn, &QToolButton::clicked, this, [this] { FindInReport(); });
  connect(ScreenBtn, &QToolButton::clicked, this, [this] { SetFullScreen(!FullScreen); });
  connect(CloseBtn, &QToolButton::clicked, this, &QWidget::close);

  PaintPanel = new TPaintPanel(*this);
  VScroll = new QScrollBar(Qt::Vertical, this);
  HScroll = new QScrollBar(Qt::Horizontal, this);
  for (QScrollBar* s : {VScroll, HScroll}) {
    s->setFocusPolicy(Qt::NoFocus);
    s->setSingleStep(ScrollSmallStep);
    s->setPageStep(ScrollLargeStep);
    // An empty range, disabled until UpdateScrollRanges sees pages.
    s->setRange(0, 0);
    s->setEnabled(false);
  }
  // Both bars share onScroll, which keeps one last position per direction.
  connect(VScroll, &QScrollBar::valueChanged, this, [this](int v) { onScroll(true, v); });
  connect(HScroll, &QScrollBar::valueChanged, this, [this](int v) { onScroll(false, v); });
  // Fills the corner where the two scroll bars meet; layoutControls shows it only when both are
  // visible.
  SpacePanel = new QWidget(this);
  SpacePanel->installEventFilter(this);

  BPanel = new QWidget(this);
  LeftPanel = new QWidget(BPanel);
  CenterPanel = new QFrame(BPanel);
  static_cast<QFrame*>(CenterPanel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  RightPanel = new QWidget(BPanel);
  FullScrBtn = speedButton(LeftPanel, nullptr, previewText::screenHint, QStyle::SP_TitleBarMaxButton, {2, 1, 22, 22});
  OnePageBtn = speedButton(LeftPanel, nullptr, "Una pagina", QStyle::SP_FileIcon, {26, 1, 22, 22});
  TwoPageBtn = speedButton(LeftPanel, nullptr, "Due pagine", QStyle::SP_FileDialogListView, {50, 1, 22, 22});
  WdtPageBtn = speedButton(LeftPanel, nullptr, "Larghezza", QStyle::SP_ToolBarHorizontalExtensionButton, {74, 1, 22, 22});
  FirstBtn = speedButton(CenterPanel, nullptr, previewText::firstHint, QStyle::SP_MediaSkipBackward, {2, 1, 22, 22});
  PrevBtn = speedButton(CenterPanel, nullptr, previewText::prevHint, QStyle::SP_MediaSeekBackward, {26, 1, 22, 22});
  // Next and Last start at 152, leaving 50 to 150 for the page label between the arrows.
  NextBtn = speedButton(CenterPanel, nullptr, previewText::nextHint, QStyle::SP_MediaSeekForward, {152, 1, 22, 22});
  LastBtn = speedButton(CenterPanel, nullptr, previewText::lastHint, QStyle::SP_MediaSkipForward, {176, 1, 22, 22});
  LabelPage = new QLabel(CenterPanel);
  LabelPage->setAlignment(Qt::AlignCenter);
  LabelPage->setGeometry(50, 1, 100, 22);
  connect(FullScrBtn, &QToolButton::clicked, this, [this] { SetFullScreen(!FullScreen); });
  connect(OnePageBtn, &QToolButton::clicked, this, [this] { ZoomToOnePage(); });
  connect(TwoPageBtn, &QToolButton::clicked, this, [this] { ZoomToTwoPages(); });
  connect(WdtPageBtn, &QToolButton::clicked, this, [this] { ZoomToPageWidth(); });
  connect(FirstBtn, &QToolButton::clicked, this, [this] { ShowFirstPage(); });
  connect(PrevBtn, &QToolButton::clicked, this, [this] { ShowPrevPage(); });
  connect(NextBtn, &QToolButton::clicked, this, [this] { ShowNextPage(); });
  connect(LastBtn, &QToolButton::clicked, this, [this] { ShowLastPage(); });

  // The page number of the full-screen view, in front of the pages.
  PagePanel = new QLabel(this);
  static_cast<QLabel*>(PagePanel)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  static_cast<QLabel*>(PagePanel)->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PagePanel->setAutoFillBackground(true);
  PagePanel->resize(105, 16);
  PagePanel->hide();
  PagePanel->installEventFilter(this);

  ErrorPanel = new QLabel(this);
  ErrorPanel->setWordWrap(true);
  ErrorPanel->setTextFormat(Qt::PlainText);
  ErrorPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  ErrorPanel->setMargin(6);
  ErrorPanel->setStyleSheet("QLabel { background: #fde2e1; color: #7a0c0c; border-bottom: 2px solid #c62828; }");
  ErrorPanel->hide();

  Timer = new QTimer(this);
  // The blink period of a search hit, see timerTick.
  Timer->setInterval(250);
  connect(Timer, &QTimer::timeout, this, &TStandardPreview::timerTick);
}

void TStandardPreview::buildContextMenu() {
  PopupMenu = new QMenu(this);
  // Each action clicks its button, so menu and button run the same code.
  for (QToolButton* b : {OpenBtn, SaveBtn, PrintBtn, FindBtn}) {
    QAction* a = PopupMenu->addAction(b->icon(), b->text());
    connect(a, &QAction::triggered, b, &QToolButton::click);
  }
  PopupMenu->addSeparator();
  QAction* screen = PopupMenu->addAction(ScreenBtn->icon(), ScreenBtn->text());
  connect(screen, &QAction::triggered, ScreenBtn, &QToolButton::click);
  PopupMenu->addSeparator();
  for (int i = 0; i < ZoomBtn->count(); ++i) {
    QAction* a = PopupMenu->addAction(ZoomBtn->itemText(i));
    a->setCheckable(true);
    // The property lets PopupContextMenu tell zoom items from the others.
    a->setProperty("zoomItem", true);
    connect(a, &QAction::triggered, this, [this, text = ZoomBtn->itemText(i)] {
      ZoomBtn->setCurrentText(text);
      // ApplyZoomText acts only while the zoom box has focus, so focus is given to it first.
      ZoomBtn->setFocus();
      ApplyZoomText();
    });
  }
}

// Marks the zoom item matching the current zoom; with exec false it only refreshes the marks.
void TStandardPreview::PopupContextMenu(const QPoint& globalPos, bool exec) {
  // In percent mode the box text is matched, otherwise the current mode's own text.
  const QString marked = ZoomMode == zmPercent ? ZoomBtn->currentText() : qs(kZoomModeTexts[ZoomMode - 1]);
  for (QAction* a : PopupMenu->actions())
    if (a->property("zoomItem").toBool()) a->setChecked(a->text() == marked);
  if (exec) PopupMenu->popup(globalPos);
}

int TStandardPreview::PageCount() const { return Report ? Report->EMFPages.Count() : 0; }

const TbvEMFPages* TStandardPreview::Pages() const { return Report ? &Report->EMFPages : nullptr; }

void TStandardPreview::layoutControls() {
  const int w = width(), h = height();
  // Every size below is derived from which bars are visible; a hidden one takes no space.
  const int top = StatusBar->isVisible() ? StatusBar->height() : 0;
  const int bottom = BPanel->isVisible() ? kBarHeight : 0;
  const int sbw = VScroll->isVisible() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  const int sbh = HScroll->isVisible() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
  StatusBar->setGeometry(0, 0, w, top);
  BPanel->setGeometry(0, h - bottom, w, bottom);
  // Centres the 200-pixel page navigation: a width of 800 gives sides of 300, and a window
  // narrower than 200 gives 0.
  const int side = std::max(0, (w - 200) / 2);
  LeftPanel->setGeometry(0, 0, side, kBarHeight);
  CenterPanel->setGeometry(side, 0, 200, kBarHeight);
  RightPanel->setGeometry(side + 200, 0, side, kBarHeight);
  VScroll->setGeometry(w - sbw, top, sbw, h - top - bottom - sbh);
  HScroll->setGeometry(0, h - bottom - sbh, w - sbw, sbh);
  SpacePanel->setGeometry(w - sbw, h - bottom - sbh, sbw, sbh);
  SpacePanel->setVisible(sbw > 0 && sbh > 0);
  PaintPanel->setGeometry(0, top, w - sbw, h - top - bottom - sbh);
  // Kept at the bottom left and raised, so the full-screen page number stays above the pages.
  if (PagePanel->isVisible()) PagePanel->move(0, h - PagePanel->height());
  PagePanel->raise();
  if (!ErrorPanel->isHidden()) {
    const int width = w - sbw;
    // Tall enough for the wrapped text at the page area's width; it covers the top of the pages.
    ErrorPanel->setGeometry(0, top, width, ErrorPanel->heightForWidth(width));
    ErrorPanel->raise();
  }
}

void TStandardPreview::showEvent(QShowEvent* e) {
  TbvPreview::showEvent(e);
  // A spontaneous show, such as restoring from minimised, keeps the reader's place.
  if (!e->spontaneous()) startShowing();
}

void TStandardPreview::showWindowedLayout() {
  FullScreen = false;
  PagePanel->hide();
  PagePanel->move(0, 0);
  BPanel->show();
  VScroll->show();
  HScroll->show();
}

// Finds the largest page width and height at 100 percent, both 0 with no pages; zoomForMode and
// the horizontal range are based on them.
void TStandardPreview::measurePages() {
  MaxPageWidth = MaxPageHeight = 0;
  for (int i = 0; i < PageCount(); ++i) {
    const QSize s = pageSizeAt100(Report->EMFPages.Pages(i));
    MaxPageWidth = std::max(MaxPageWidth, s.width());
    MaxPageHeight = std::max(MaxPageHeight, s.height());
  }
}

void TStandardPreview::startShowing() {
  showWindowedLayout();
  measurePages();
  // Layout must precede the zoom, since layoutPages and zoomForMode read the page area's size.
  layoutControls();
  {
    // Blocked so that resetting the bars does not scroll the painted pixels through onScroll;
    // LastVPos and LastHPos are reset to match.
    const QSignalBlocker v(VScroll), h(HScroll);
    VScroll->setValue(0);
    HScroll->setValue(0);
  }
  LastVPos = LastHPos = 0;
  GoToPage(1);
  RefreshPageNumber();
  ZoomMode = zmPercent;
  SetZoom(100);
}

void TStandardPreview::resizeEvent(QResizeEvent* e) {
  TbvPreview::resizeEvent(e);
  layoutControls();
  // Makes SetZoom repaint even when zoom and mode are unchanged, and the mode recomputes the zoom
  // for the new size.
  Resized = true;
  ApplyZoomMode();
}

void TStandardPreview::GoToPage(int n) {
  // A page outside 1 to PageCount, or any page when there are none, is ignored.
  if (n < 1 || n > PageCount()) return;
  // Laid out with both scroll values at 0, so RowTops are positions within the whole column of
  // pages.
  const PageLayout l = layoutPages(shownSizes(Report->EMFPages, Zoom), ZoomMode, PaintPanel->width(), 0, 0);
  // Puts the row's top 10 pixels below the top of the page area; setValue keeps it inside the
  // range, so near the end the page sits lower.
  VScroll->setValue(l.RowTops[n - 1] - 10);
  CurrentPage = n;
  RefreshPageNumber();
}

QPoint TStandardPreview::GetPageOrigin(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= PageCount()) return {};
  // With the current scroll values, so the origin is in the page area's coordinates; an invalid
  // index gives (0,0).
  const PageLayout l = layoutPages(shownSizes(Report->EMFPages, Zoom), ZoomMode, PaintPanel->width(),
                                   VScroll->value(), HScroll->value());
  return l.Sheets[pageIndex].topLeft();
}

void TStandardPreview::UpdateScrollRanges() {
  // Without a report, PageCount is 0 too, so the ranges come out 0 whatever total is.
  const int total = Report ? layoutPages(shownSizes(Report->EMFPages, Zoom), ZoomMode, PaintPanel->width(), 0, 0).Total : 10;
  const int v = PageCount() ? verticalRange(total, PaintPanel->height()) : 0;
  const int h = PageCount() ? horizontalRange(MaxPageWidth, Zoom, PaintPanel->width()) : 0;
  VScroll->setRange(0, v);
  VScroll->setEnabled(v > 0);
  HScroll->setRange(0, h);
  HScroll->setEnabled(h > 0);
}

void TStandardPreview::SetZoom(double z) {
  // Scales a live hit's rectangle by the zoom ratio: going from 100 to 200, a left edge of 40
  // becomes 80.
  if (z != Zoom && HitActive) {
    const double f = z / Zoom;
    const QRect r = Hit.Rect;
    Hit.Rect = QRect(QPoint(roundEven(r.left() * f), roundEven(r.top() * f)),
                     QPoint(roundEven(r.right() * f), roundEven(r.bottom() * f)));
  }
  // While Busy, scroll changes made here do not scroll pixels in onScroll; the whole area is
  // repainted below instead.
  PaintPanel->Busy = true;
  Zoom = z;
  UpdateScrollRanges();
  // SetFullScreen sets KeepPosition so the vertical position is kept instead of jumping to the
  // page's top.
  if (!PaintPanel->KeepPosition && isVisible()) {
    GoToPage(CurrentPage);
    LastVPos = VScroll->value();
  }
  // Queued, so the box text changes once control is back in the event loop.
  QMetaObject::invokeMethod(this, &TStandardPreview::UpdateZoomText, Qt::QueuedConnection);
  // A maximum of 50 centres at 25; a maximum above 70 starts at the left edge.
  HScroll->setValue(HScroll->maximum() > 70 ? 0 : HScroll->maximum() / 2);
  PaintPanel->Busy = false;
  // Skips the repaint when nothing changed; setting PrevZoom to 0 elsewhere forces one.
  if (Zoom == PrevZoom && ZoomMode == PrevZoomMode && !Resized) return;
  PaintPanel->update();
  PrevZoom = Zoom;
  PrevZoomMode = ZoomMode;
  Resized = false;
}

void TStandardPreview::UpdateZoomText() { ZoomBtn->setCurrentText(QString::fromStdString(toUtf8(zoomText(Zoom)))); }

void TStandardPreview::restoreZoomText() {
  QMetaObject::invokeMethod(this, &TStandardPreview::UpdateZoomText, Qt::QueuedConnection);
}

void TStandardPreview::ApplyZoomMode() {
  SetZoom(zoomForMode(ZoomMode, Zoom, MaxPageWidth, MaxPageHeight, PaintPanel->size()));
}

void TStandardPreview::zoomToMode(TZoomMode mode) {
  // The mode's text goes into the box, so the box and the context menu show the mode rather than a
  // percentage.
  ZoomBtn->setCurrentText(qs(kZoomModeTexts[mode - 1]));
  ZoomMode = mode;
  ApplyZoomMode();
}

void TStandardPreview::ApplyZoomText() {
  // Acts only while the zoom box has focus, and m_applyingZoom stops a nested call while the box
  // is being disabled.
  if (focusWidget() != ZoomBtn || m_applyingZoom) return;
  m_applyingZoom = true;
  ZoomBtn->setEnabled(false);
  const std::string text = fromUtf8(ZoomBtn->currentText().toStdString());
  // A mode name is tried before a number.
  if (const auto mode = zoomModeOfText(text)) {
    ZoomMode = *mode;
    ApplyZoomMode();
  } else if (const auto value = parseZoomText(text)) {
    // The same percentage in percent mode only rewrites the box text in zoomText's form.
    if (ZoomMode != zmPercent || *value != Zoom) {
      ZoomMode = zmPercent;
      SetZoom(*value);
    } else {
      restoreZoomText();
    }
  } else {
    // Text that is neither a mode nor a number beeps and shows the current zoom again.
    QApplication::beep();
    restoreZoomText();
  }
  ZoomBtn->setEnabled(true);
  // Disabling the box moves focus away from it, so focus is given back for the next commit.
  ZoomBtn->setFocus();
  m_applyingZoom = false;
}

void TStandardPreview::ShowNextPage() {
  // In two-page mode the step is 2; a target past the last page is ignored by GoToPage, so page 5
  // of 6 stays on 5.
  if (CurrentPage < PageCount()) GoToPage(CurrentPage + (ZoomMode == zmTwoPages ? 2 : 1));
  ApplyZoomText();
}

void TStandardPreview::ShowPrevPage() {
  if (CurrentPage > 1) GoToPage(CurrentPage - (ZoomMode == zmTwoPages ? 2 : 1));
  ApplyZoomText();
}

QString TStandardPreview::PageNumberText() const {
  const QString n = QString::number(CurrentPage) + qs(previewText::pageOf) + QString::number(PageCount());
  // In full screen the page word is added, with 10 spaces of padding.
  return FullScreen ? qs(previewText::pageWord) + n + QString(10, ' ') : n;
}

void TStandardPreview::RefreshPageNumber() {
  LabelPage->setText(PageNumberText());
  static_cast<QLabel*>(PagePanel)->setText(PageNumberText());
}

void TStandardPreview::ShowStatusBar(bool on) {
  StatusBarShown = on;
  // The fixed height goes to 0 as well, so a hidden bar takes no room.
  StatusBar->setFixedHeight(on ? kBarHeight : 0);
  StatusBar->setVisible(on);
  layoutControls();
}

void TStandardPreview::SetFullScreen(bool on) {
  if (on != FullScreen) {
    if (on) {
      // The window state and the bar choice are saved so leaving full screen restores them.
      SavedWindowState = windowState();
      SavedStatusBarShown = StatusBarShown;
      ShowStatusBar(false);
      BPanel->hide();
      VScroll->hide();
      HScroll->hide();
      // Set before the state change, so the resize it causes already lays out and numbers as full
      // screen.
      FullScreen = true;
      setWindowState(Qt::WindowFullScreen);
      PagePanel->show();
    } else {
      showWindowedLayout();
      ShowStatusBar(SavedStatusBarShown);
      setWindowState(SavedWindowState);
    }
    layoutControls();
    RefreshPageNumber();
  }
  // Applies the zoom mode again unless the view is at the left edge of a range above 70;
  // KeepPosition holds the vertical place and PrevZoom 0 forces the repaint.
  if (!(HScroll->value() == 0 && HScroll->maximum() > 70)) {
    PaintPanel->KeepPosition = true;
    PrevZoom = 0;
    ApplyZoomMode();
    PaintPanel->KeepPosition = false;
  }
  FullScreen = on;
}

void TStandardPreview::onScroll(bool vertical, int value) {
  int& last = vertical ? LastVPos : LastHPos;
  // Going from 100 to 130 gives -30, moving the painted contents up 30 pixels.
  const int delta = last - value;
  last = value;
  // Moves what is painted and repaints only the strip it uncovers.
  if (delta != 0 && !PaintPanel->Busy) {
    if (vertical) PaintPanel->scroll(0, delta);
    else PaintPanel->scroll(delta, 0);
  }
  ApplyZoomText();
}

void TStandardPreview::keyPressEvent(QKeyEvent* e) {
  // Keys typed into the zoom box are left to it.
  if (focusWidget() == ZoomBtn) return;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  switch (e->key()) {
    case Qt::Key_Escape:
      if (FullScreen) SetFullScreen(false);
      else close();
      break;
    case Qt::Key_Space: SetFullScreen(!FullScreen); break;
    case Qt::Key_PageUp:
      if (ctrl) ShowPrevPage();
      else VScroll->setValue(VScroll->value() - ScrollLargeStep);
      break;
    case Qt::Key_PageDown:
      if (ctrl) ShowNextPage();
      else VScroll->setValue(VScroll->value() + ScrollLargeStep);
      break;
    case Qt::Key_Home: ShowFirstPage(); break;
    case Qt::Key_End: ShowLastPage(); break;
    case Qt::Key_Up: VScroll->setValue(VScroll->value() - ScrollSmallStep); break;
    case Qt::Key_Down: VScroll->setValue(VScroll->value() + ScrollSmallStep); break;
    case Qt::Key_Left: HScroll->setValue(HScroll->value() - ScrollSmallStep); break;
    case Qt::Key_Right: HScroll->setValue(HScroll->value() + ScrollSmallStep); break;
    case Qt::Key_F2: PrintReport(); break;
    case Qt::Key_F3: FindInReport(); break;
    case Qt::Key_F10: OpenReport(); break;
    case Qt::Key_F11: SaveReport(); break;
    // Plus and minus page like Ctrl+PageDown and Ctrl+PageUp.
    case Qt::Key_Plus: case Qt::Key_Equal: ShowNextPage(); break;
    case Qt::Key_Minus: ShowPrevPage(); break;
    default: break;  // Enter and the rest: nothing
  }
}

void TStandardPreview::wheelEvent(QWheelEvent* e) {
  // One wheel notch is 120 units; one notch up scrolls one small step up, and smaller deltas are
  // dropped by the integer division.
  const int steps = e->angleDelta().y() / 120;
  if (steps != 0) VScroll->setValue(VScroll->value() - steps * ScrollSmallStep);
}

bool TStandardPreview::eventFilter(QObject* watched, QEvent* e) {
  if (!PopupMenu) return TbvPreview::eventFilter(watched, e);  // still being built
  if (watched == ZoomBtn->lineEdit() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Enter commits and is consumed, so it never reaches the dialog's default handling.
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      ApplyZoomText();
      return true;
    }
    const QString t = k->text();
    if (t.size() == 1 && t[0].isPrint()) {
      // Printable characters outside ASCII are checked as '\0'.
      const char c = t[0].unicode() < 128 ? static_cast<char>(t[0].unicode()) : '\0';
      // A rejected character is swallowed before the line edit sees it.
      if (!zoomCharAllowed(c)) return true;
    }
    return false;
  }
  if (e->type() == QEvent::MouseButtonRelease &&
      (watched == StatusBar || watched == Panel0 || watched == Panel1 || watched == Panel2 ||
       watched == PagePanel || watched == SpacePanel)) {
    ApplyZoomText();
  }
  return TbvPreview::eventFilter(watched, e);
}

void TStandardPreview::closeEvent(QCloseEvent* e) {
  // Ends a running blink, which stops the timer.
  if (Timer->isActive()) EndHighlight();
  TbvPreview::closeEvent(e);
}

void TStandardPreview::PaintPage(QPainter& dc, int pageIndex, const QRect& rect) {
  if (pageIndex < 0 || pageIndex >= PageCount()) return;
  const TbvEMFPage& page = Report->EMFPages.Pages(pageIndex);
  if (page.Metafile.Empty()) return;
  // Only the page area's own paint is clipped; a printer or other device plays every record.
  const bool foreign = dc.device() != PaintPanel;
  const QRectF clip = QRectF(PaintPanel->PaintClip()).adjusted(-1, -1, 1, 1);
  // The hit is drawn on odd blink counts only, which makes it blink.
  const bool showHit = HitActive && Hit.Page == pageIndex && BlinkCount % 2 == 1;
  RecordHook hook = [&](const PlaybackRecord& r) {
    if (!foreign && !clip.isEmpty()) {
      const std::optional<Rect> b = emfDrawingBounds(r.Record);
      if (b) {
        // Record bounds grow by half the pen plus 4 logical units before mapping: a pen of 6 gives
        // 7.
        const int grow = r.PenWidth / 2 + 4;
        const QRectF area = r.LogicalToDevice.mapRect(
            QRectF(QPointF(b->Left - grow, b->Top - grow), QPointF(b->Right + grow, b->Bottom + grow)));
        // A record wholly outside the repaint area is skipped.
        if (area.right() < clip.left() || area.left() > clip.right() || area.bottom() < clip.top() ||
            area.top() > clip.bottom())
          return RecordAction::Skip;
      }
    }
    return showHit && r.Index == Hit.RecordIndex ? RecordAction::PlayHighlighted : RecordAction::Play;
  };
  try {
    playMetafile(dc, page.Metafile, QRectF(rect.left(), rect.top(), rect.right() - rect.left(), rect.bottom() - rect.top()), hook);
  } catch (const std::exception&) {
    // A damaged page shows as a blank sheet; the rest of the report still shows.
  }
}

void TStandardPreview::Find(const SearchRequest& request) {
  // A blink still running is ended first, repainting its area.
  if (HitActive) EndHighlight();
  uiServices().ProcessMessages();
  HitActive = false;
  SearchRequest r = request;
  // The search continues from the current page and the last hit's number.
  r.CurrentPage = CurrentPage;
  r.LastHitNo = LastHitNo;
  const std::optional<SearchHit> hit = Report ? searchPages(Report->EMFPages, Zoom, r) : std::nullopt;
  if (!hit) {
    uiServices().MessageBox(previewText::notFound, previewText::notFoundCaption, MessageIcon::Warning);
    return;
  }
  Hit = *hit;
  LastHitNo = hit->HitNo;
  HitActive = true;
  BlinkCount = 0;
  // Pages move first, since the origin depends on the vertical scroll.
  if (Hit.Page + 1 != CurrentPage) GoToPage(Hit.Page + 1);
  QPoint o = GetPageOrigin(Hit.Page);
  // Centres the hit: in an 800-pixel area, a 100-pixel hit ends up 350 pixels from the left.
  HScroll->setValue(o.x() + HScroll->value() + Hit.Rect.left() -
                    (PaintPanel->width() + Hit.Rect.left() - Hit.Rect.right()) / 2);
  // Read again, because the horizontal scroll just changed the origin.
  o = GetPageOrigin(Hit.Page);
  VScroll->setValue(o.y() + VScroll->value() + Hit.Rect.top() -
                    (PaintPanel->height() + Hit.Rect.top() - Hit.Rect.bottom()) / 2);
  Timer->start();
  // The first tick runs at once, making the count 1 so the hit shows without waiting.
  timerTick();
}

void TStandardPreview::timerTick() {
  ++BlinkCount;
  const QRect area = Hit.Rect.translated(GetPageOrigin(Hit.Page));
  PaintPanel->update(area);
  // Tick 9 is the last: after the immediate first tick, eight 250 ms periods make about two
  // seconds; the final repaint draws the page without the hit.
  if (BlinkCount >= 9) {
    Timer->stop();
    HitActive = false;
    PaintPanel->update(area);
  }
}

void TStandardPreview::EndHighlight() {
  // Setting 8 makes the next tick the last.
  BlinkCount = 8;
  timerTick();
}

void TStandardPreview::FindInReport() {
  ApplyZoomText();
  FindSettings& s = findSettings();
  TFindForm form(this);
  form.Load(s);
  // The settings are stored only after a search; a cancelled dialog changes nothing.
  const bool ok = form.exec() == QDialog::Accepted;
  if (ok) {
    SearchRequest r = form.Request();
    Find(r);
    if (HitActive) {
      form.FindNext->setEnabled(true);
      form.FindPrevious->setEnabled(r.SearchNext || r.SearchPrevious);
      form.AddToHistory();
    }
    form.Store(s);
  }
  // Cancelled: the settings keep the values the dialog was opened with.
}

void TStandardPreview::ShowPreparedPages(TbvReport& report) {
  if (HitActive) EndHighlight();
  ErrorPanel->hide();
  // Where the reader was inside the current page, so the same spot stays in view.
  const int page = CurrentPage;
  // How far the reader is past the page's top: an origin of -300 gives 310, which is added back
  // after GoToPage puts the top at 10.
  const int intoPage = PageCount() > 0 ? 10 - GetPageOrigin(page - 1).y() : 0;
  Report = &report;
  measurePages();
  // For example page 12 becomes 8 when the new pages are 8, and 1 when there are none.
  CurrentPage = std::clamp(page, 1, std::max(1, PageCount()));
  PrevZoom = 0;  // the pages changed: paint everything again
  // Recomputes the zoom from the new page sizes.
  ApplyZoomMode();
  // The scroll position is set only while visible; showing later starts through startShowing.
  if (isVisible()) {
    GoToPage(CurrentPage);
    VScroll->setValue(VScroll->value() + intoPage);
    LastVPos = VScroll->value();
  }
  layoutControls();
  RefreshPageNumber();
  PaintPanel->update();
}

void TStandardPreview::ShowPreparationError(const std::string& text) {
  // The engine separates lines with a carriage return alone.
  QString lines = qs(text);
  lines.replace("\r\n", "\n").replace('\r', '\n');
  // Plain text with line breaks turned from CR into LF, covering the top of the pages.
  ErrorPanel->setText(lines);
  ErrorPanel->show();
  layoutControls();
}

// An empty string means no error is shown.
QString TStandardPreview::PreparationError() const { return ErrorPanel->isHidden() ? QString() : ErrorPanel->text(); }

void TStandardPreview::OpenReportFile(const std::string& fileName) {
  try {
    LoadPreparedFile(*Report, fileName);
  } catch (const std::exception& e) {
    // A load that fails leaves the view as it was.
    uiServices().MessageBox(e.what(), msg::captionError, MessageIcon::Error);
    return;
  }
  // Forces a repaint even when startShowing sets the same 100 percent.
  PrevZoom = 0;
  startShowing();
}

void TStandardPreview::OpenReport() {
  ApplyZoomText();
  const QString name = QFileDialog::getOpenFileName(this, qs(previewText::openTitle), QString(), "Report files (*.bvp)");
  // An empty name means the dialog was cancelled.
  if (name.isEmpty() || !Report) return;
  uiServices().ProcessMessages();
  OpenReportFile(fromUtf8(name.toStdString()));
}

void TStandardPreview::SaveReportAs(const std::string& fileName, int filterIndex) {
  try {
    // The index is 1-based as in SaveReport's list: 1 a report file, 2 the current page as EMF, 3
    // on the export filters.
    if (filterIndex == 1) {
      SavePreparedFile(*Report, fileName);
    } else if (filterIndex == 2) {
      std::string name = fileName;
      const std::string upper = upperAscii(name);
      const auto at = upper.find(".EMF");
      // Case-insensitive: "page.Emf" is kept, "page.emf.txt" becomes "page.emf.txt.emf".
      if (at == std::string::npos || at + 4 != name.size()) name += ".emf";
      if (CurrentPage >= 1 && CurrentPage <= PageCount()) Report->EMFPages.Pages(CurrentPage - 1).Metafile.SaveToFile(name);
    } else {
      const auto& filters = ExportFilterRegistry();
      const int i = filterIndex - 3;
      // An index beyond the registered filters saves nothing.
      if (i < 0 || i >= static_cast<int>(filters.size())) return;
      std::string name = fileName;
      const auto dot = name.rfind('.');
      // Only an extension after the last slash is replaced: with "csv", "report.old" becomes
      // "report.csv", while "dir.v2/report" only gains ".csv".
      if (dot != std::string::npos && name.find('/', dot) == std::string::npos) name.erase(dot);
      name += "." + filters[i].Extension;
      exportWithProgress(*Report, filters[i], name);
    }
  } catch (const std::exception& e) {
    uiServices().MessageBox(e.what(), msg::captionError, MessageIcon::Error);
  }
}

void TStandardPreview::SaveReport() {
  ApplyZoomText();
  // Registered before the registry is read, so the list shows every export format.
  RegisterExportFormats();
  QStringList filters{"Report file (*.bvp)", "Enhanced Meta File - File Grafico (*.emf)"};
  for (const auto& f : ExportFilterRegistry())
    filters << QString::fromStdString(toUtf8(f.Description)) + " (*." + QString::fromStdString(f.Extension) + ")";
  QFileDialog dialog(this, qs(previewText::saveTitle));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.front());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || !Report) return;
  uiServices().ProcessMessages();
  SaveReportAs(fromUtf8(dialog.selectedFiles().front().toStdString()),
               static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1);
}

void TStandardPreview::PrintReport() {
  ApplyZoomText();
  if (!Report || PageCount() == 0) return;
  QPrinter& printer = applicationPrinter().Printer();
  // The dialog opens with one copy each time.
  printer.setCopyCount(1);
  QPrintDialog dialog(&printer, this);
  // The range offered is the prepared pages; without a chosen range all pages print.
  dialog.setMinMax(1, PageCount());
  dialog.setFromTo(1, PageCount());
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  if (dialog.exec() != QDialog::Accepted) return;
  uiServices().ProcessMessages();
  const bool range = printer.printRange() == QPrinter::PageRange;
  const int copies = printer.copyCount();
  // The engine prints the copies itself: the printer must not repeat each job.
  printer.setCopyCount(1);
  emit printRequested(range ? printer.fromPage() : 1, range ? printer.toPage() : PageCount(), copies,
                      printer.collateCopies());
}

void TStandardPreview::printPages(int from, int to, int copies, bool collate) {
  if (!Report) return;
  // A printer is installed first if none is set.
  if (!printerSettings().Printer) installApplicationPrinter();
  try {
    Report->PrintPages(from, to, copies, collate);
  } catch (const std::exception& e) {
    uiServices().MessageBox(e.what(), msg::captionError, MessageIcon::Error);
  }
}

}  // namespace bevaro
