// `bevaro preview`: the preview window on a prepared report, or on a template
// prepared first with the progress dialog; with --watch the template is
// prepared again each time it or its data description is saved.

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
#include "engine/report_messages.h"
#include "platform/errors.h"
#include "platform/text.h"
#include "platform/ui_services.h"
#include "preview/live_preview.h"
#include "preview/preview_window.h"
#include "preview/qt_text.h"
#include "preview/qt_ui_services.h"
#include "preview/standard_preview.h"
#include "preview/window_snapshot.h"
#include "render/gui_application.h"

namespace bevaro::cli {

namespace {

bool screenAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

const OptionSpec kSnapshotOption{"--snapshot"};  // PNG of the window once shown; the window then closes
const OptionSpec kWatchOption{"--watch", false};

// One preparation of the template as the files stand now. Boxes of the loader
// would stop the author's work at every slip, so the headless services take
// them (echoed to stderr) and the window shows the error instead.
LivePreparation prepareFromFiles(const std::string& templatePath, const std::optional<std::string>& dataPath) {
  UiServices& windowed = uiServices();
  setUiServices(nullptr);
  LivePreparation outcome;
  try {
    const LoadedTemplate loaded = loadTemplate(templatePath, dataPath);
    loaded.Report->ShowProgress = false;
    const bool prepared = PrepareOrReportError(*loaded.Report, [&](const std::string& text, bool isError) {
      printPreparationLines(text);
      if (isError) outcome.Error = toUtf8(text);
    });
    if (prepared) outcome.Report = copyOfPreparedPages(*loaded.Report);
  } catch (const Error& e) {
    std::cerr << toUtf8(e.what()) << "\n";
    outcome.Error = toUtf8(e.what());
  }
  setUiServices(&windowed);
  return outcome;
}

// Shows the window until it is closed; true when the last preparation worked.
bool previewWatching(const std::string& templatePath, const std::optional<std::string>& dataPath) {
  auto* window = new TStandardPreview;  // released by itself when it hides
  window->setWindowTitle(qs(msg::previewCaption));
  QStringList sources{QString::fromStdString(templatePath)};
  if (dataPath) sources << QString::fromStdString(*dataPath);
  auto* live = new LivePreview(*window, sources, [=] { return prepareFromFiles(templatePath, dataPath); });
  live->Refresh();
  window->setWindowState(Qt::WindowMaximized);
  window->exec();
  return !live->Failed();
}

int run(const std::vector<std::string>& args) {
  const Arguments a(args, {{kDataOption, kSnapshotOption, kWatchOption}});
  const std::string snapshot = a.Value(kSnapshotOption.Name).value_or("");
  const bool watch = a.Has(kWatchOption.Name);
  const bool prepared = isPreparedReport(a.Input());
  if (watch && prepared) throw UsageError{"--watch vale per un modello, non per un report preparato"};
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

  // Without --watch a template that cannot be read ends the command before any window.
  const LoadedTemplate loaded = watch ? LoadedTemplate{} : loadReportOrTemplate(a.Input(), a.Value(kDataOption.Name));

  installQtUserInterface();
  bool snapshotFailed = false;
  if (!snapshot.empty())
    snapshotWhenShown(QString::fromStdString(snapshot), [&snapshotFailed](SnapshotProblem problem, const QString& text) {
      // A box's text is the preparation's error, which the command prints itself.
      if (problem == SnapshotProblem::NotWritten) std::cerr << "bevaro preview: " << text.toStdString() << "\n";
      snapshotFailed = true;
    });
  bool shownClean = true;
  if (watch) {
    shownClean = previewWatching(a.Input(), a.Value(kDataOption.Name));
  } else {
    TbvReport& report = *loaded.Report;
    report.ModalPreview = true;
    if (!prepared && !prepareOrReportError(report, true)) {
      setUiServices(nullptr);
      return ExitFailure;
    }
    report.OpenPreview();
    report.EMFPages.Clear();
  }
  setUiServices(nullptr);
  return snapshotFailed || !shownClean ? ExitFailure : ExitOk;
}

const CommandRegistration previewCommand({kPreviewCommand.Name, kPreviewCommand.Synopsis, run});

}  // namespace

}  // namespace bevaro::cli
