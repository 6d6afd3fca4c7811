/*
 * Polls every 100 ms until the first preview window is visible or a modal message box is active,
 * the box taking precedence. It then grabs that widget as a PNG, hands any problem to the caller,
 * accepts the box or closes the window, and deletes the timer.
 */
#include "preview/window_snapshot.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "preview/preview_window.h"

namespace bevaro {

void snapshotWhenShown(const QString& path, std::function<void(SnapshotProblem, const QString&)> problem) {
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, [poll, path, problem = std::move(problem)] {
    QWidget* shown = nullptr;
    const auto previews = PreviewList();
    if (!previews.empty() && previews.front()->isVisible()) shown = previews.front();
    // A box is modal: nothing else goes on until it is closed.
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box) shown = box;
    if (!shown) return;
    poll->stop();
    // Handles pending events, such as a paint, before the grab.
    QCoreApplication::processEvents();
    if (!shown->grab().save(path, "PNG")) problem(SnapshotProblem::NotWritten, "impossibile scrivere " + path);
    if (box) {
      problem(SnapshotProblem::MessageShown, box->text());
      box->accept();
    } else {
      shown->close();
    }
    poll->deleteLater();
  });
  poll->start(100);
}

}  // namespace bevaro
