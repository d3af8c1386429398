#include "watch/WatchExecution.h"

#include "app/AppContext.h"
#include "app/Language.h"
#include "engine/Host.h"
#include "engine/Shutdown.h"
#include "gspipe/OutputStaging.h"
#include "naming/DestinationRule.h"
#include "naming/ExcludeWords.h"
#include "watch/FileSystemWatcher.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace sw {

namespace {

// How often a file held by its writer is looked at again.
constexpr int kLockPollMs = 50;
// How soon to look again while a batch run has the engine.
constexpr int kBusyRetryMs = 200;

// SLIDEWRIGHT_WATCH_TIMING set: one line on standard error as each
// conversion starts (the benchmark measures the delay after the writer).
void TraceConversionStart(const QString& path)
{
    static const bool enabled = qEnvironmentVariableIsSet("SLIDEWRIGHT_WATCH_TIMING");
    if (!enabled)
        return;
    const QByteArray line = "watch-timing " + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + ' '
                            + path.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

WatchExecution::WatchExecution(AppContext& ctx, WatchList& list, QObject* parent)
    : QObject(parent), m_ctx(ctx), m_list(list)
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, [this] {
        ProcessWatchQueue();
    });
}

WatchExecution::~WatchExecution()
{
    StopAllWatches();
}

bool WatchExecution::StartWatchEntry(WatchEntry& row)
{
    if (!row.Checked || row.Monitor)
        return false;
    auto monitor = std::make_shared<TFileSystemWatcher>();
    monitor->SetWatchedDir(row.SourcePath);
    monitor->SetNotifyFilters(nfFileNameChange);
    monitor->SetOnChange([this](TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                                const QString& oldName) { QueueWatchEvent(sender, kind, newName, oldName); });
    // The whole column, exclude part included: the extension test is a
    // substring test over it.
    monitor->SetFileFilters(row.FileFilterText);
    monitor->SetWatchSubTree(row.WatchSubFolders());
    monitor->Tag = row.Id;
    const qint64 id = row.Id;
    const QString folder = row.SourcePath;
    connect(monitor.get(), &TFileSystemWatcher::watching, this, [this, id, folder] { emit rowWatching(id, folder); });
    row.Monitor = monitor;
    monitor->SetActived(true);
    row.State = WatchState::Watching;
    emit rowChanged(row.Id);
    return true;
}

void WatchExecution::StartAllWatches()
{
    for (int i = 0; i < m_list.Rows.size(); ++i)
        StartWatchEntry(m_list.Rows[i]);
}

void WatchExecution::StopWatchEntry(WatchEntry& row)
{
    if (row.Monitor) {
        row.Monitor->SetActived(false);
        row.Monitor.reset();
    }
    row.State = WatchState::Idle;
    row.ConvertingPath.clear();
    emit rowChanged(row.Id);
}

void WatchExecution::StopSelectedWatches()
{
    for (WatchEntry& row : m_list.Rows) {
        if (row.Selected && row.Checked && row.State != WatchState::Idle)
            StopWatchEntry(row);
    }
}

void WatchExecution::StopAllWatches()
{
    for (WatchEntry& row : m_list.Rows) {
        if (row.State != WatchState::Idle || row.Monitor)
            StopWatchEntry(row);
    }
}

void WatchExecution::DeleteSelectedRows()
{
    for (int i = m_list.Rows.size() - 1; i >= 0; --i) {
        if (!m_list.Rows[i].Selected)
            continue;
        StopWatchEntry(m_list.Rows[i]);
        m_list.Rows.removeAt(i);
    }
    if (m_list.FocusedIndex >= m_list.Rows.size())
        m_list.FocusedIndex = m_list.Rows.size() - 1;
}

void WatchExecution::CheckSelectedRows(bool checked)
{
    for (WatchEntry& row : m_list.Rows) {
        if (row.Selected)
            row.Checked = checked;
    }
}

void WatchExecution::QueueWatchEvent(TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                                     const QString& /*oldName*/)
{
    if (kind != TFileOperation::foAdded && kind != TFileOperation::foRenamed)
        return;
    m_queue.enqueue(TWatchResultNode{newName, sender->Tag});
    ScheduleQueue(0);
}

void WatchExecution::ScheduleQueue(int delayMs)
{
    if (!m_idleTimer.isActive() || delayMs == 0)
        m_idleTimer.start(delayMs);
}

// Called from the event loop only. A nested event loop inside a conversion
// may fire the timer again: it then finds a file in hand and leaves; the
// timer is re-armed when that file is done, so nothing spins meanwhile.
bool WatchExecution::ProcessWatchQueue()
{
    if (m_handling || m_queue.isEmpty() || ShutdownRequested())
        return false;
    if (m_ctx.batch.Busy()) {
        ScheduleQueue(kBusyRetryMs);
        return false;
    }
    // Taken off the queue first: whatever happens to it, it is never
    // handled again.
    const TWatchResultNode node = m_queue.dequeue();
    m_handling = true;
    try {
        HandleWatchEvent(node.path, node.rowId);
    } catch (const std::exception& e) {
        LogFileError(node.path, QString::fromUtf8(e.what()));
    } catch (...) {
        LogFileError(node.path, Tr("unknown error"));
    }
    m_handling = false;
    emit fileHandled(node.path);
    if (!m_queue.isEmpty())
        ScheduleQueue(0);
    return true;
}

void WatchExecution::LogFileError(const QString& path, const QString& reason)
{
    m_ctx.log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {path, reason}));
    m_ctx.log.SaveLogFiles();
}

void WatchExecution::HandleWatchEvent(const QString& path, qint64 rowId)
{
    // A row deleted since: no rule to convert with, and never another row's.
    const WatchEntry* row = m_list.FindById(rowId);
    if (!row)
        return;
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Temporary and lock files of office programs, and our own staged output.
    if (fileName.startsWith(QLatin1Char('~')) || IsStagingPath(path))
        return;
    const QString exclude = row->ExcludeWords();
    if (!exclude.isEmpty() && MatchExcludeWords(path.toLower(), exclude.toLower()))
        return;
    // Renamed or removed before its turn: passed over without a word.
    if (!QFileInfo::exists(path))
        return;
    WaitWhileLocked(path);
    if (ShutdownRequested() || !QFileInfo::exists(path))
        return;
    ConvertWatchedFile(path, rowId);
    m_ctx.log.SaveLogFiles();
}

void WatchExecution::WaitWhileLocked(const QString& path)
{
    QElapsedTimer waited;
    waited.start();
    while (IsFileLocked(path) && waited.elapsed() < m_lockWaitLimitMs && !ShutdownRequested()) {
        // Sleeps in the event loop: new changes keep being queued and a
        // shutdown request ends the wait.
        QEventLoop loop;
        QTimer::singleShot(kLockPollMs, &loop, &QEventLoop::quit);
        connect(ShutdownNotifier::instance(), &ShutdownNotifier::requested, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

void WatchExecution::SetRowState(qint64 rowId, WatchState state, const QString& path)
{
    WatchEntry* row = m_list.FindById(rowId);
    if (!row)
        return;
    // A row stopped while its file was converted shows idle again.
    if (state == WatchState::Watching && !row->Monitor)
        state = WatchState::Idle;
    row->State = state;
    row->ConvertingPath = path;
    emit rowChanged(rowId);
}

void WatchExecution::ConvertWatchedFile(const QString& path, qint64 rowId)
{
    // A copy: the conversion serves the event loop, and the list may change
    // under it.
    const WatchEntry row = *m_list.FindById(rowId);
    if (row.ConvertTo.isEmpty()) {
        m_ctx.log.AddErrorLine(Tr("Error, destination file path is empty!"));
        return;
    }
    SetRowState(rowId, WatchState::Converting, path);

    QString hostMessage;
    if (!ConnectHost(false, hostMessage))
        m_ctx.log.AddErrorLine(hostMessage);

    const int index = IndexOfEntryText(m_ctx.catalogue, row.DestFormatText);
    QString formatMessage;
    const QString extension = FormatExtensionAt(m_ctx.catalogue, index, &formatMessage);
    if (index < 0 || extension.isEmpty()) {
        LogFileError(path, formatMessage);
        SetRowState(rowId, WatchState::Watching);
        return;
    }
    const DestNameResult destination = GetDestFileName(path, row.ConvertTo, extension, row.SourcePath);
    if (destination.path.isEmpty()) {
        LogFileError(path, destination.error);
        SetRowState(rowId, WatchState::Watching);
        return;
    }
    const QString options = m_ctx.batch.BuildOptionBlock(index);
    TraceConversionStart(path);
    m_ctx.batch.ConvertOneFile(path, destination.path, FormatCodeAt(m_ctx.catalogue, index), options);
    SetRowState(rowId, WatchState::Watching);
}

}  // namespace sw
