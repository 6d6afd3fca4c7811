#pragma once
// The host's main form: one button, "Anteprima", that loads the sample
// template from the program's folder, puts the sample document on its first
// page as an OLE object, and shows the report.

#include <QPushButton>
#include <QWidget>
#include <memory>
#include <string>

namespace bevaro {

class Component;
class TbvReport;

class TForm1 : public QWidget {
  Q_OBJECT
 public:
  /// The form as laid out, with bvReport1 made from the form's resource.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  QPushButton* Button1 = nullptr;
  TbvReport* bvReport1 = nullptr;  // owned by the form's component
  /// Where "prova.bvf" and "prova.pdf" are read: the executable's folder.
  std::string Folder;

  /// Loads "prova.bvf", adds "prova.pdf" as the first object of page 0 and
  /// shows the report; the document is released once the preview closes. A
  /// failure shows its message and ends the click.
  void Button1Click();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void showReportWithDocument();

  // "Form1" in the registry, owner of bvReport1, so the report's qualified name is Form1.bvReport1.
  std::unique_ptr<Component> m_component;
};

/// The program's title: the caption of the box that shows a failed click.
inline const std::string kApplicationTitle = "Project1";

}  // namespace bevaro
