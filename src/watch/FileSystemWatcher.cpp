#include "watch/FileSystemWatcher.h"

#include "watch/ShellChangeThread.h"

#include <QDir>
#include <QPointer>

namespace sw {

TFileSystemWatcher::TFileSystemWatcher(QObject* parent) : QObject(parent) {}

TFileSystemWatcher::~TFileSystemWatcher()
{
    StopWorker();
}

void TFileSystemWatcher::SetActived(bool on)
{
    if (on == m_actived)
        return;
    m_actived = on;
    Restart();
}

// Paths are compared exactly: on this system /Drop and /drop are two folders.
void TFileSystemWatcher::SetWatchedDir(const QString& folder)
{
    if (folder == m_watchedDir)
        return;
    m_watchedDir = folder;
    if (m_worker)
        Restart();
}

void TFileSystemWatcher::SetFileFilters(const QString& filters)
{
    // Only read on this thread, so the running worker needs no restart.
    m_fileFilters = filters;
}

void TFileSystemWatcher::SetWatchSubTree(bool on)
{
    if (on == m_watchSubTree)
        return;
    m_watchSubTree = on;
    if (m_worker)
        Restart();
}

void TFileSystemWatcher::SetNotifyFilters(TNotifyFilters filters)
{
    if (filters == m_notifyFilters)
        return;
    m_notifyFilters = filters;
    if (m_worker)
        Restart();
}

void TFileSystemWatcher::SetOnChange(TFileDealMethod handler)
{
    m_onChange = std::move(handler);
    Restart();
}

void TFileSystemWatcher::SetPolling(TWatchPolling polling, int intervalMs)
{
    if (polling == m_polling && intervalMs == m_pollIntervalMs)
        return;
    m_polling = polling;
    m_pollIntervalMs = intervalMs;
    if (m_worker)
        Restart();
}

void TFileSystemWatcher::RequestRescan()
{
    if (m_worker)
        m_worker->RequestRescan();
}

void TFileSystemWatcher::StopWorker()
{
    // Batches of the old worker still in the event queue are dropped by
    // their generation.
    ++m_generation;
    m_worker.reset();
}

void TFileSystemWatcher::Restart()
{
    StopWorker();
    if (!m_actived || !m_onChange)
        return;
    const quint64 generation = m_generation;
    QPointer<TFileSystemWatcher> self(this);
    auto deliver = [self, generation](const ChangeBatch& batch) {
        if (self && self->m_generation == generation)
            self->ParseChangeBatch(batch);
    };
    auto opened = [self, generation](const QString& how) {
        if (!self || self->m_generation != generation)
            return;
        self->m_scanning = how.startsWith(QLatin1String("by polling"));
        emit self->watching(how);
    };
    m_worker = std::make_unique<TShellChangeThread>(this, m_watchedDir, m_watchSubTree, m_notifyFilters,
                                                    deliver, opened, m_polling, m_pollIntervalMs);
    m_worker->start();
}

QString TFileSystemWatcher::FolderWithSlash() const
{
    const QString folder = QDir::cleanPath(m_watchedDir);
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

void TFileSystemWatcher::ParseChangeBatch(const ChangeBatch& batch)
{
    QSet<QString> keys;
    QPointer<TFileSystemWatcher> self(this);
    for (const ChangeRecord& record : batch) {
        // The handler may stop or delete this monitor.
        if (!self)
            return;
        ReportChange(record.kind, record.name, record.oldName, keys);
    }
}

bool TFileSystemWatcher::PassesFilter(const QString& name, const QString& filters)
{
    if (filters.isEmpty() || filters == QLatin1String("*.*"))
        return true;
    const QString leaf = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = leaf.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    return filters.toLower().contains(leaf.mid(dot).toLower());
}

// Names are reported exactly as they are: a blank at either end is part of
// the file's name here, and trimming it would point at a file that does not
// exist.
void TFileSystemWatcher::ReportChange(TFileOperation kind, const QString& name, const QString& oldName,
                                      QSet<QString>& keys)
{
    if (!m_onChange || !m_actived)
        return;
    const QString folder = FolderWithSlash();
    const QString key = FileOperationText(kind) + folder + name + folder + oldName;
    if (keys.contains(key))
        return;
    keys.insert(key);
    if (!PassesFilter(name, m_fileFilters))
        return;
    const TFileDealMethod handler = m_onChange;
    handler(this, kind, folder + name, folder + oldName);
}

}  // namespace sw
