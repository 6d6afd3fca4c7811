// `bevaro preview`: the preview window on a prepared report, or on a template
// prepared first with the progress dialog.

#include <QApplication>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command.h"
#include "cli/template_input.h"
#include "cli/terminal_progress.h"
#include "cli/window_commands.h"
#include "engine/report.h"
#include "platform/ui_services.h"
#include "preview/qt_ui_services.h"
#include "preview/window_snapshot.h"
#include "render/gui_application.h"

namespace bevaro::cli {

namespace {

bool screenAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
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

  const bool prepared = isPreparedReport(a.Input());
  const LoadedTemplate loaded = loadReportOrTemplate(a.Input(), a.Value(kDataOption.Name));
  TbvReport& report = *loaded.Report;
  report.ModalPreview = true;

  installQtUserInterface();
  bool snapshotFailed = false;
  if (!snapshot.empty())
    snapshotWhenShown(QString::fromStdString(snapshot), [&snapshotFailed](SnapshotProblem problem, const QString& text) {
      // A box's text is the preparation's error, which the command prints itself.
      if (problem == SnapshotProblem::NotWritten) std::cerr << "bevaro preview: " << text.toStdString() << "\n";
      snapshotFailed = true;
    });
  if (prepared) {
    report.OpenPreview();
  } else {
    if (!prepareOrReportError(report, true)) {
      setUiServices(nullptr);
      return ExitFailure;
    }
    report.OpenPreview();
    report.EMFPages.Clear();
  }
  setUiServices(nullptr);
  return snapshotFailed ? ExitFailure : ExitOk;
}

const CommandRegistration previewCommand({kPreviewCommand.Name, kPreviewCommand.Synopsis, run});

}  // namespace

}  // namespace bevaro::cli
