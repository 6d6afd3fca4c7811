// `bevaro preview`: the preview window on a prepared report, or on a template
// prepared first with the progress dialog.

#include <QApplication>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "engine/context.h"
#include "engine/prepare/prepared_file.h"
#include "engine/report.h"
#include "engine/report_messages.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "preview/preview_window.h"
#include "preview/qt_ui_services.h"
#include "render/gui_application.h"
#include "render/page_export.h"

namespace bevaro::cli {

namespace {

bool screenAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Grabs the first preview window once it has painted, writes it and closes it.
void snapshotWhenShown(const std::string& path, bool& failed) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, path, &failed] {
    const auto open = PreviewList();
    if (open.empty() || !open.front()->isVisible()) return;
    poll->stop();
    QCoreApplication::processEvents();
    if (!open.front()->grab().save(QString::fromStdString(path), "PNG")) {
      std::cerr << "bevaro preview: impossibile scrivere " << path << "\n";
      failed = true;
    }
    open.front()->close();
    poll->deleteLater();
  });
  poll->start(100);
}

const OptionSpec kSnapshotOption{"--snapshot"};  // PNG of the window once shown; the window then closes

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kDataOption, kSnapshotOption}});
  const std::string snapshot = a.Value(kSnapshotOption.Name).value_or("");
  if (!screenAvailable()) {
    std::cerr << "bevaro preview: nessuno schermo (manca DISPLAY)\n";
    return ExitFailure;
  }
  headlessUi().SetEcho(true);
  keepQtNotesOffStderr();
  static int argc = 1;
  static char name[] = "bevaro";
  static char* argv[] = {name, nullptr};
  QApplication app(argc, argv);

  const bool prepared = lowerExtension(a.Input()) == "bvp";
  LoadedTemplate loaded;
  if (prepared) {
    loaded.Report = std::make_unique<TbvReport>();
    LoadPreparedFile(*loaded.Report, a.Input());
  } else {
    loaded = loadTemplate(a.Input(), a.Value(kDataOption.Name));
  }
  TbvReport& report = *loaded.Report;
  report.ModalPreview = true;

  installQtUserInterface();
  bool snapshotFailed = false;
  if (!snapshot.empty()) snapshotWhenShown(snapshot, snapshotFailed);
  if (prepared) {
    report.OpenPreview();
  } else {
    report.PrepareReport();
    if (engine().ErrorFlag) {
      std::string text = engine().ErrorText;
      uiServices().MessageBox(text, msg::captionError, MessageIcon::Error);
      for (char& c : text)
        if (c == '\r') c = '\n';
      std::cerr << toUtf8(text) << "\n";
      engine().ErrorFlag = false;
      setUiServices(nullptr);
      return ExitFailure;
    }
    report.OpenPreview();
    report.EMFPages.Clear();
  }
  setUiServices(nullptr);
  return snapshotFailed ? ExitFailure : ExitOk;
}

const CommandRegistration previewCommand(
    {"preview", "preview FILE.bvp|TEMPLATE.bvf|TEMPLATE.json [--data DATA.json] [--snapshot WINDOW.png]", run});

}  // namespace

}  // namespace bevaro::cli
