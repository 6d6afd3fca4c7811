#include "render/gui_application.h"

#include <QGuiApplication>
#include <memory>

namespace bevaro {

namespace {

QtMessageHandler qtDefaultHandler = nullptr;

// Qt's notes and warnings (a missing runtime folder, what the offscreen
// platform cannot do) are not the program's messages and stay off stderr;
// critical and fatal ones still reach it through Qt's own handler.
void filterQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) qtDefaultHandler(type, context, message);
}

}  // namespace

void keepQtNotesOffStderr() {
  const QtMessageHandler previous = qInstallMessageHandler(filterQtMessage);
  if (previous != filterQtMessage) qtDefaultHandler = previous;
}

void ensureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  keepQtNotesOffStderr();
  static int argc = 1;
  static char name[] = "bevaro";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> app = std::make_unique<QGuiApplication>(argc, argv);
}

}  // namespace bevaro
