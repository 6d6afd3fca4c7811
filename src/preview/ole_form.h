#pragma once
// The editor of an embedded-document object: insert a document file, open it
// with the desktop's viewer, or empty it; OK copies the result into the object.

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <string>

#include "document/document_container.h"

namespace bevaro {

class TbvView;

class TOleForm : public QDialog {
  Q_OBJECT
 public:
  explicit TOleForm(QWidget* parent = nullptr);

  /// Opens the editor on an OLE object and copies the result back on OK; the
  /// dialog's own container is emptied afterwards in both cases. Other views are ignored.
  void ShowEditor(TbvView& view);

  /// Embeds a document file and opens it; a file that is no document shows its message.
  void InsertFile(const std::string& fileName);
  /// Opens the held document with the desktop's viewer (nothing without one).
  void OpenDocument();
  /// Empties the held document.
  void Empty();

  /// How documents are opened (the desktop's viewer by default; tests replace it).
  std::function<void(const std::string& fileName)> Viewer;

  DocumentContainer OleContainer1;
  QLabel* View = nullptr;  // the held document's first page
  QWidget *Panel1 = nullptr, *Panel2 = nullptr, *Panel3 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button5 = nullptr, *Button3 = nullptr, *Button4 = nullptr;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void refreshView();
};

}  // namespace bevaro
