#pragma once
// A picture of what a run shows, for machines without a person at the screen:
// the first preview window, or the message box that came in its place.

#include <QString>
#include <functional>

namespace bevaro {

enum class SnapshotProblem {
  NotWritten,    // the picture could not be saved
  MessageShown,  // a message box showed instead of a preview
};

/// Once a preview window (or a modal message box) has painted, saves it as a
/// PNG file and closes it, so the event loop can end. Each problem is handed
/// to the caller with its text (the box's text, or what could not be written).
void snapshotWhenShown(const QString& path, std::function<void(SnapshotProblem, const QString& text)> problem);

}  // namespace bevaro
