// Project1: the host program. It lists the demo data module, shows the main
// form and runs until the form closes.
//
// `bevaro-host --snapshot FILE.png` presses "Anteprima" by itself, saves the
// preview (or the message box that came instead) as FILE.png and ends: the
// way to see the host at work on a machine without a person at the screen.

#include <QApplication>
#include <QTimer>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "data/data_module.h"
#include "host/main_form.h"
#include "platform/program_folder.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "preview/qt_ui_services.h"
#include "preview/window_snapshot.h"
#include "render/gui_application.h"

namespace {

using namespace bevaro;

// The datasets the sample template names ("Dati.Clienti"), as a data module
// of the program. Without it the template still loads and says what it misses.
std::unique_ptr<DataModules> loadDemoData() {
  const std::string path = (executableFolder() / "prova.data.json").string();
  if (!std::filesystem::exists(path)) return nullptr;
  try {
    return loadDataModules(path);
  } catch (const std::exception& e) {
    uiServices().MessageBox(e.what(), kApplicationTitle, MessageIcon::Error);
    return nullptr;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QString snapshot;
  if (argc == 3 && std::strcmp(argv[1], "--snapshot") == 0) {
    snapshot = QString::fromLocal8Bit(argv[2]);
  } else if (argc != 1) {
    std::cerr << "Uso: bevaro-host [--snapshot ANTEPRIMA.png]\n";
    return 2;
  }
  keepQtNotesOffStderr();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromStdString(kApplicationTitle));
  installQtUserInterface();
  const std::unique_ptr<DataModules> data = loadDemoData();

  int exitCode = 0;
  {
    TForm1 form;
    form.show();
    if (!snapshot.isEmpty()) {
      snapshotWhenShown(snapshot, [&exitCode](SnapshotProblem, const QString& text) {
        std::cerr << "bevaro-host: " << text.toStdString() << "\n";
        exitCode = 1;
      });
      QTimer::singleShot(0, &form, [&form] {
        form.Button1Click();
        form.close();
      });
    }
    const int loop = app.exec();
    if (exitCode == 0) exitCode = loop;
  }
  setUiServices(nullptr);
  return exitCode;
}
