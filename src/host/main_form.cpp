#include "host/main_form.h"

#include <QResizeEvent>
#include <exception>

#include "engine/ole_view.h"
#include "engine/report.h"
#include "platform/errors.h"
#include "platform/program_folder.h"
#include "platform/form_resource.h"
#include "platform/ui_services.h"
#include "preview/form_font.h"

namespace bevaro {

namespace {

// The form's stored properties: only the report is a component of its own.
constexpr const char* kFormResource = R"(object Form1: TForm
  object bvReport1: TbvReport
    Title = 'Master-Detail'
    PixelsPerInch = 96
  end
end
)";

// The button keeps its margins when the form is resized (anchors left, top, right).
constexpr int kButtonLeft = 8, kButtonTop = 8, kButtonHeight = 25, kButtonRightMargin = 6;

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), Folder(executableFolder().string() + "/") {
  setObjectName("Form1");
  setWindowTitle("Form1");
  useFormFont(*this);
  move(189, 305);
  resize(152, 41);  // the client area of a 160 x 75 window
  Button1 = new QPushButton("Anteprima", this);
  Button1->setObjectName("Button1");
  Button1->setGeometry(kButtonLeft, kButtonTop, 138, kButtonHeight);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);

  m_component = loadFormResource(kFormResource);
  bvReport1 = dynamic_cast<TbvReport*>(m_component->FindComponent("bvReport1"));
}

TForm1::~TForm1() = default;

void TForm1::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Button1->setGeometry(kButtonLeft, kButtonTop, std::max(0, width() - kButtonLeft - kButtonRightMargin),
                       kButtonHeight);
}

void TForm1::Button1Click() {
  // No failure is handled here: like an unhandled exception of a click, its
  // message is shown and the click simply ends.
  try {
    showReportWithDocument();
  } catch (const std::exception& e) {
    uiServices().MessageBox(e.what(), kApplicationTitle, MessageIcon::Error);
  }
}

void TForm1::showReportWithDocument() {
  bvReport1->LoadFromFile(Folder + "prova.bvf");
  auto view = std::make_unique<TbvOLEView>(bvReport1);
  TbvOLEView& ole = *view;
  // The document is released however the rest ends; a view that was never
  // inserted goes with it.
  struct ReleaseDocument {
    TbvOLEView& View;
    ~ReleaseDocument() { View.OleContainer.DestroyObject(); }
  } release{ole};
  ole.OleContainer.CreateObjectFromFile(Folder + "prova.pdf");
  ole.Left = 100;
  ole.Top = 100;
  ole.Width = 600;
  ole.Height = 900;
  ole.Visible = true;
  bvReport1->InsertObject(std::move(view), 0, 0);
  bvReport1->ShowReport();
}

}  // namespace bevaro
