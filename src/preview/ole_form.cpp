/*
 * Keeps a working copy of one embedded document in OleContainer1 and lets the user change it
 * before it reaches the report. ShowEditor copies a view's object in, the buttons insert, open or
 * empty the copy, and only OK copies it back. Each change of the copy or of the dialog's size
 * redraws the label with the document's first page scaled to fit. Opening writes the document's
 * bytes to a temporary PDF file and hands that path to Viewer.
 */
#include "preview/ole_form.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QResizeEvent>
#include <QTemporaryFile>
#include <QUrl>

#include "document/document_rendering.h"
#include "engine/ole_view.h"
#include "engine/report_messages.h"
#include "platform/messages.h"
#include "platform/ui_services.h"
#include "preview/form_font.h"
#include "preview/preview_texts.h"
#include "preview/qt_text.h"
#include "render/qt_image.h"

namespace bevaro {

TOleForm::TOleForm(QWidget* parent) : QDialog(parent) {
  setWindowTitle(qs(previewText::oleCaption));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  resize(491, 350);
  useFormFont(*this);
  Panel2 = new QWidget(this);
  View = new QLabel(Panel2);
  View->setAlignment(Qt::AlignCenter);
  View->setAutoFillBackground(true);
  Panel1 = new QWidget(this);
  Button1 = new QPushButton(qs(previewText::oleInsert), Panel1);
  Button2 = new QPushButton(qs(previewText::oleEdit), Panel1);
  Button5 = new QPushButton(qs(previewText::oleEmpty), Panel1);
  // The buttons keep fixed places inside their panels; only the panels move, in resizeEvent, so OK
  // and Cancel in Panel3 stay at the bottom right.
  Button1->setGeometry(2, 4, 75, 25);
  Button2->setGeometry(84, 4, 75, 25);
  Button5->setGeometry(166, 4, 75, 25);
  Panel3 = new QWidget(Panel1);
  Button3 = new QPushButton(qs(previewText::ok), Panel3);
  Button4 = new QPushButton(qs(previewText::cancel), Panel3);
  Button3->setGeometry(8, 4, 75, 25);
  Button4->setGeometry(90, 4, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, qs(previewText::oleInsert), QString(), "PDF (*.pdf)");
    // An empty name means the file dialog was cancelled; textOf turns the Qt name into the
    // engine's string before InsertFile.
    if (!name.isEmpty()) InsertFile(textOf(name));
  });
  connect(Button2, &QPushButton::clicked, this, &TOleForm::OpenDocument);
  connect(Button5, &QPushButton::clicked, this, &TOleForm::Empty);
  connect(Button3, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
  Viewer = [](const std::string& fileName) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(toUtf8(fileName))));
  };
}

void TOleForm::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  const int w = width(), h = height();
  // The bottom 32 pixels hold Panel1's button row and the view fills the rest; Panel3 is 173 wide
  // at the row's right end, so at width 491 it starts at 318.
  Panel2->setGeometry(0, 0, w, h - 32);
  View->setGeometry(0, 0, w, h - 32);
  Panel1->setGeometry(0, h - 32, w, 32);
  Panel3->setGeometry(w - 173, 0, 173, 32);
  refreshView();
}

void TOleForm::refreshView() {
  QPixmap page;
  try {
    const HimetricSize s = OleContainer1.NaturalSize();
    if (OleContainer1.HasObject() && s.Width > 0 && s.Height > 0) {
      // k fits the natural size into the label less 4 pixels on each side and keeps its
      // proportions: a 491×318 label and a 21000×29700 size give k = min(483/21000, 310/29700) ≈
      // 0.01044, so the page is drawn at 219×310.
      const double k = std::min((View->width() - 8.0) / s.Width, (View->height() - 8.0) / s.Height);
      page = QPixmap::fromImage(toQImage(renderFirstPage(OleContainer1, static_cast<int>(s.Width * k),
                                                         static_cast<int>(s.Height * k))));
    }
  } catch (const std::exception&) {
    // A document that cannot be drawn leaves the area empty; it is still held.
  }
  // A null pixmap clears the label when nothing is held, the size is zero or drawing threw.
  View->setPixmap(page);
}

void TOleForm::InsertFile(const std::string& fileName) {
  try {
    // On a failure the exception's text is shown and the view is neither redrawn nor opened.
    OleContainer1.CreateObjectFromFile(fileName);
  } catch (const std::exception& e) {
    uiServices().MessageBox(e.what(), msg::captionError, MessageIcon::Error);
    return;
  }
  refreshView();
  OpenDocument();
}

void TOleForm::OpenDocument() {
  if (!OleContainer1.HasObject() || !Viewer) return;
  // The viewer gets a file of its own, which outlives the dialog while it is open.
  QTemporaryFile file(QDir::temp().filePath("bevaro-XXXXXX.pdf"));
  // Without this the file would be deleted when file goes out of scope at the end of this
  // function, before the viewer can read it.
  file.setAutoRemove(false);
  const QByteArray bytes = QByteArray::fromStdString(OleContainer1.Data());
  // A short write is treated like a file that could not be opened.
  if (!file.open() || file.write(bytes) != bytes.size()) {
    uiServices().MessageBox(msg::writeFailed(file.fileName().toStdString(), file.errorString().toStdString()),
                            msg::captionError, MessageIcon::Error);
    return;
  }
  file.close();
  // The path goes back to the engine's string form, which the default Viewer turns into UTF-8
  // again for QUrl.
  const std::string path = fromUtf8(file.fileName().toStdString());
  Viewer(path);
}

void TOleForm::Empty() {
  // The held document is emptied by copying an empty container over it.
  CopyOle(OleContainer1, DocumentContainer{});
  refreshView();
}

void TOleForm::ShowEditor(TbvView& view) {
  auto* ole = dynamic_cast<TbvOLEView*>(&view);
  if (!ole) return;
  CopyOle(OleContainer1, ole->OleContainer);
  refreshView();
  // Cancel leaves the view's object untouched.
  if (exec() == QDialog::Accepted) CopyOle(ole->OleContainer, OleContainer1);
  OleContainer1.DestroyObject();
}

}  // namespace bevaro
