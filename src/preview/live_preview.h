#pragma once
// A preview that follows its sources while a report is being written: each
// save of the template or its data description prepares the report again, and
// the window shows the new pages where the reader was, or the error over the
// last good pages until a later save prepares cleanly.

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/report.h"

namespace bevaro {

class TStandardPreview;

/// The outcome of one preparation: its pages in a report of their own (the
/// data they came from already closed, so that the next preparation opens it
/// afresh), or the message of its failure.
struct LivePreparation {
  std::unique_ptr<TbvReport> Report;
  std::string Error;  // UTF-8, as the engine words it; empty when Report holds the pages
};

class LivePreview : public QObject {
  Q_OBJECT
 public:
  using Prepare = std::function<LivePreparation()>;

  /// Follows files for window (which owns this object). Their folders are
  /// watched too: editors save by writing a new file and renaming it over the old.
  LivePreview(TStandardPreview& window, const QStringList& files, Prepare prepare);

  /// Prepares now and shows the outcome in the window.
  void Refresh();
  /// True when the last preparation failed.
  bool Failed() const { return m_failed; }

  /// The pause after the last change before preparing: one save is often several writes.
  static constexpr int kSettleMs = 200;

 signals:
  /// A preparation's outcome is on screen.
  void refreshed();

 private:
  void sourcesTouched();
  void settled();
  std::map<QString, QByteArray> readSources() const;

  TStandardPreview& m_window;
  QStringList m_files;
  Prepare m_prepare;
  QFileSystemWatcher m_watcher;
  QTimer m_settle;
  std::map<QString, QByteArray> m_prepared;  // the sources as the last preparation read them
  std::unique_ptr<TbvReport> m_shown;        // the pages the window shows
  bool m_failed = false;
};

}  // namespace bevaro
