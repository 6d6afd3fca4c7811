#include "preview/live_preview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "preview/standard_preview.h"

namespace bevaro {

LivePreview::LivePreview(TStandardPreview& window, const QStringList& files, Prepare prepare)
    : QObject(&window), m_window(window), m_prepare(std::move(prepare)) {
  for (const QString& f : files) m_files << QFileInfo(f).absoluteFilePath();
  m_settle.setSingleShot(true);
  m_settle.setInterval(kSettleMs);
  connect(&m_settle, &QTimer::timeout, this, &LivePreview::settled);
  connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &LivePreview::sourcesTouched);
  connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &LivePreview::sourcesTouched);
  for (const QString& f : m_files) {
    m_watcher.addPath(QFileInfo(f).absolutePath());
    if (QFileInfo::exists(f)) m_watcher.addPath(f);
  }
}

void LivePreview::sourcesTouched() { m_settle.start(); }

std::map<QString, QByteArray> LivePreview::readSources() const {
  std::map<QString, QByteArray> contents;
  for (const QString& f : m_files) {
    QFile file(f);
    contents[f] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  return contents;
}

void LivePreview::settled() {
  // A file replaced by a rename is no longer the one watched: watch the new one.
  const QStringList watched = m_watcher.files();
  for (const QString& f : m_files)
    if (!watched.contains(f) && QFileInfo::exists(f)) m_watcher.addPath(f);
  // The folders change for other files too (an editor's backup, a PDF written
  // beside the template): only a change of the sources prepares again.
  if (readSources() == m_prepared) return;
  Refresh();
}

void LivePreview::Refresh() {
  m_prepared = readSources();
  LivePreparation outcome = m_prepare();
  m_failed = !outcome.Report;
  if (outcome.Report) {
    m_window.ShowPreparedPages(*outcome.Report);
    m_shown = std::move(outcome.Report);  // the old pages go only once the window has let them go
  } else {
    m_window.ShowPreparationError(outcome.Error);
  }
  emit refreshed();
}

}  // namespace bevaro
