// `bevaro preview`: the preview window on a prepared report, or on a template
// prepared first with the progress dialog.

#include <QApplication>
#include <QTimer>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/command.h"
#include "cli/data_option.h"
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

namespace bevaro::cli {

namespace {

struct PreviewOptions {
  std::string Input;
  std::string Snapshot;  // PNG of the window once shown; the window then closes
};

PreviewOptions parseOptions(const std::vector<std::string>& args) {
  PreviewOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--snapshot") {
      if (i + 1 >= args.size()) throw UsageError{"manca il file dopo --snapshot"};
      o.Snapshot = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      throw UsageError{"opzione sconosciuta: " + a};
    } else if (o.Input.empty()) {
      o.Input = a;
    } else {
      throw UsageError{"un solo file da leggere"};
    }
  }
  if (o.Input.empty()) throw UsageError{"manca il file da leggere"};
  return o;
}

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

int run(const std::vector<std::string>& arguments) {
  std::vector<std::string> args = arguments;
  const auto data = takeDataOption(args);
  const PreviewOptions o = parseOptions(args);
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

  TbvReport report;
  report.ModalPreview = true;
  const bool prepared = hasExtension(o.Input, ".bvp");
  if (prepared) LoadPreparedFile(report, o.Input);
  else if (!loadReportTemplate(report, o.Input)) return ExitFailure;

  installQtUserInterface();
  bool snapshotFailed = false;
  if (!o.Snapshot.empty()) snapshotWhenShown(o.Snapshot, snapshotFailed);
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
