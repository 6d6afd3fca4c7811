/*
 * Puts the engine's user-interface services on Qt: message boxes, the progress dialog and event
 * pumping, and installs them with the standard preview and the application printer in one call.
 */
#include "preview/qt_ui_services.h"

#include <QApplication>
#include <QMessageBox>

#include "preview/preview_window.h"
#include "preview/progress_forms.h"
#include "preview/qt_text.h"
#include "render/qt_printer.h"

namespace bevaro {

void QtUiServices::MessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  // The engine separates lines with a carriage return alone.
  QString body = qs(text);
  // Turns CR LF pairs first, then lone CRs, into LF, so a pair gives a single line break.
  body.replace("\r\n", "\n").replace('\r', '\n');
  // Any icon other than Error or Warning shows as Information.
  const QMessageBox::Icon shown = icon == MessageIcon::Error     ? QMessageBox::Critical
                                  : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                                 : QMessageBox::Information;
  QMessageBox box(shown, qs(caption), body, QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}

void QtUiServices::ProcessMessages() { QCoreApplication::processEvents(); }

std::unique_ptr<ProgressDialog> QtUiServices::CreateProgressDialog() { return std::make_unique<TProgressForm>(); }

void installQtUserInterface() {
  // A function-local static, so the services registered with setUiServices live until the program
  // ends.
  static QtUiServices services;
  setUiServices(&services);
  RegisterStandardPreview();
  installApplicationPrinter();
}

}  // namespace bevaro
