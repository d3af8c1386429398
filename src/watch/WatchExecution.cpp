#include "watch/WatchExecution.h"

#include "convert/ConversionContext.h"
#include "convert/IsFileLocked.h"
#include "convert/OptionBlockBuilder.h"
#include "base/Language.h"
#include "engine/Host.h"
#include "base/Shutdown.h"
#include "gspipe/OutputStaging.h"
#include "watch/RowSettings.h"
#include "naming/DestinationRule.h"
#include "naming/ExcludeWords.h"
#include "watch/FileSystemWatcher.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>

namespace sw {

namespace {

// The shortest pause before a file held by its writer is looked at again.
constexpr int kLockPollMs = 50;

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

WatchExecution::WatchExecution(ConversionContext& conversion, WatchList& list, QObject* parent)
    : QObject(parent), m_conv(conversion), m_list(list)
{
    m_clock.start();
    connect(&m_conv.service, &ConversionService::jobFinished, this, &WatchExecution::OnJobFinished);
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
    // Finished writes too: a file that changes after its conversion is
    // converted again.
    monitor->SetNotifyFilters(nfFileNameChange | nfWriteChange);
    monitor->SetOnChange([this](TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                                const QString& oldName) { QueueWatchEvent(sender, kind, newName, oldName); });
    // The whole column, exclude part included: the extension test is a
    // substring test over it.
    monitor->SetFileFilters(row.FileFilterText);
    monitor->SetWatchSubTree(row.WatchSubFolders());
    monitor->Tag = row.Id;
    const qint64 id = row.Id;
    const QString folder = row.SourcePath;
    // Logged once per start, and again only when the folder comes back
    // watched another way (mounted again).
    auto lastHow = std::make_shared<QString>();
    connect(monitor.get(), &TFileSystemWatcher::watching, this, [this, id, folder, lastHow](const QString& how) {
        if (how != *lastHow) {
            *lastHow = how;
            m_conv.log.AddLogLine(TrFormat("Watching %s %s", {folder, how}));
            m_conv.log.SaveLogFiles();
        }
        emit rowWatching(id, folder, how);
    });
    monitor->SetPolling(m_polling, m_pollIntervalMs);
    row.Monitor = monitor;
    monitor->SetActived(true);
    row.State = WatchState::Watching;
    emit rowChanged(row.Id);
    emit m_list.rowChanged(row.Id);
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
    emit m_list.rowChanged(row.Id);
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
        emit m_list.rowRemoved(i);
    }
    if (m_list.FocusedIndex >= m_list.Rows.size())
        m_list.FocusedIndex = m_list.Rows.size() - 1;
}

void WatchExecution::CheckSelectedRows(bool checked)
{
    for (WatchEntry& row : m_list.Rows) {
        if (row.Selected && row.Checked != checked) {
            row.Checked = checked;
            emit m_list.rowChanged(row.Id);
        }
    }
}

QString WatchExecution::NodeKey(qint64 rowId, const QString& path)
{
    return QString::number(rowId) + QLatin1Char(':') + path;
}

int WatchExecution::QuietTimeMs() const
{
    return std::max(m_quietTimeMs, 1);
}

void WatchExecution::QueueWatchEvent(TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                                     const QString& /*oldName*/)
{
    // A removed file is passed over when its turn comes.
    if (kind == TFileOperation::foRemoved)
        return;
    const QString key = NodeKey(sender->Tag, newName);
    const qint64 now = m_clock.elapsed();
    // A scanned folder shows a writer's progress only once per scan, and
    // no lock of another machine's writer: the file must also look the
    // same to the next scan.
    const int quiet = QuietTimeMs() + (sender->Scanning() ? sender->PollIntervalMs() : 0);
    const auto converting = m_inFlight.constFind(key);
    if (converting != m_inFlight.constEnd()) {
        m_jobs[converting.value()].changedAt = now;
        return;
    }
    const auto queued = m_queued.constFind(key);
    if (queued != m_queued.constEnd()) {
        // Still changing: its quiet time starts again, its place stays.
        queued.value()->dueAt = now + quiet;
        queued.value()->heldSince = -1;
    } else {
        Enqueue(newName, sender->Tag, now + quiet);
    }
    ScheduleQueue(quiet);
}

void WatchExecution::Enqueue(const QString& path, qint64 rowId, qint64 dueAt)
{
    m_queue.push_back(TWatchResultNode{path, rowId, dueAt});
    m_queued.insert(NodeKey(rowId, path), std::prev(m_queue.end()));
}

// The first file in arrival order that has been quiet for its quiet time
// and that no writer holds open. A held file waits another quiet time (at
// most the lock wait limit in all) without holding up the files behind it.
WatchExecution::Queue::iterator WatchExecution::NextSettled()
{
    const qint64 now = m_clock.elapsed();
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it) {
        if (it->dueAt > now)
            continue;
        if (!IsFileLocked(it->path))
            return it;
        if (it->heldSince < 0)
            it->heldSince = now;
        if (now - it->heldSince >= m_lockWaitLimitMs)
            return it;
        it->dueAt = now + std::max(QuietTimeMs(), kLockPollMs);
    }
    return m_queue.end();
}

void WatchExecution::ScheduleQueue(int delayMs)
{
    if (!m_idleTimer.isActive() || delayMs < m_idleTimer.remainingTime())
        m_idleTimer.start(delayMs);
}

void WatchExecution::ScheduleNextDue()
{
    if (m_queue.empty())
        return;
    qint64 next = std::numeric_limits<qint64>::max();
    for (const TWatchResultNode& node : m_queue)
        next = std::min(next, node.dueAt);
    ScheduleQueue(int(std::clamp<qint64>(next - m_clock.elapsed(), 0, std::numeric_limits<int>::max())));
}

// Called from the event loop only: hands the next settled file to the
// conversion service and returns.
bool WatchExecution::ProcessWatchQueue()
{
    if (m_queue.empty() || ShutdownRequested())
        return false;
    const auto settled = NextSettled();
    if (settled == m_queue.end()) {
        ScheduleNextDue();
        return false;
    }
    // Taken off the queue first: whatever happens to it, it is never
    // handled again for the changes seen so far.
    const TWatchResultNode node = *settled;
    const QString key = NodeKey(node.rowId, node.path);
    m_queued.remove(key);
    m_queue.erase(settled);
    bool submitted = false;
    try {
        submitted = HandleWatchEvent(node.path, node.rowId, key);
    } catch (const std::exception& e) {
        LogFileError(node.path, QString::fromUtf8(e.what()));
    } catch (...) {
        LogFileError(node.path, Tr("unknown error"));
    }
    if (!submitted)
        emit fileHandled(node.path);
    if (!m_queue.empty())
        ScheduleQueue(0);
    return true;
}

void WatchExecution::OnJobFinished(qint64 id, const QString& /*message*/)
{
    const auto it = m_jobs.constFind(id);
    if (it == m_jobs.constEnd())
        return;
    const InFlight job = it.value();
    m_jobs.erase(it);
    m_inFlight.remove(job.key);
    const bool rowStillConverting = std::any_of(m_jobs.cbegin(), m_jobs.cend(), [&](const InFlight& other) {
        return other.rowId == job.rowId;
    });
    if (!rowStillConverting)
        SetRowState(job.rowId, WatchState::Watching);
    m_conv.log.SaveLogFiles();
    // Written to again meanwhile: the conversion may have read a part of
    // it, so it is converted once more when it has settled.
    if (job.changedAt >= 0)
        Enqueue(job.path, job.rowId, job.changedAt + QuietTimeMs());
    emit fileHandled(job.path);
    if (!m_queue.empty())
        ScheduleQueue(0);
}

void WatchExecution::LogFileError(const QString& path, const QString& reason)
{
    m_conv.log.AddErrorLine(TrFormat("Error, Cann't convert %s! Error Reason is %s", {path, reason}));
    m_conv.log.SaveLogFiles();
}

bool WatchExecution::HandleWatchEvent(const QString& path, qint64 rowId, const QString& key)
{
    // A row deleted since: no rule to convert with, and never another row's.
    const WatchEntry* row = m_list.FindById(rowId);
    if (!row)
        return false;
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Temporary and lock files of office programs, and our own staged output.
    if (fileName.startsWith(QLatin1Char('~')) || IsStagingPath(path))
        return false;
    const QString exclude = row->ExcludeWords();
    if (!exclude.isEmpty() && MatchExcludeWords(path.toLower(), exclude.toLower()))
        return false;
    // Renamed or removed before its turn: passed over without a word.
    if (!QFileInfo::exists(path))
        return false;
    return SubmitWatchedFile(path, rowId, key);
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
    emit m_list.rowChanged(rowId);
}

bool WatchExecution::SubmitWatchedFile(const QString& path, qint64 rowId, const QString& key)
{
    const WatchEntry row = *m_list.FindById(rowId);
    if (row.ConvertTo.isEmpty()) {
        m_conv.log.AddErrorLine(Tr("Error, destination file path is empty!"));
        m_conv.log.SaveLogFiles();
        return false;
    }
    QString hostMessage;
    if (!ConnectHost(false, hostMessage))
        m_conv.log.AddErrorLine(hostMessage);

    const int index = IndexOfEntryText(m_conv.catalogue, row.DestFormatText);
    QString formatMessage;
    const QString extension = FormatExtensionAt(m_conv.catalogue, index, &formatMessage);
    if (index < 0 || extension.isEmpty()) {
        LogFileError(path, formatMessage);
        return false;
    }
    const DestNameResult destination = GetDestFileName(path, row.ConvertTo, extension, row.SourcePath);
    if (destination.path.isEmpty()) {
        LogFileError(path, destination.error);
        return false;
    }
    ConversionJob job;
    job.source = path;
    job.destination = destination.path;
    job.formatCode = FormatCodeAt(m_conv.catalogue, index);
    QString settingsError;
    job.options = RowOptionBlock(row, index, settingsError);
    if (!settingsError.isEmpty()) {
        LogFileError(path, settingsError);
        return false;
    }
    job.deleteSource = m_conv.deleteSourceAfterConversion;
    TraceConversionStart(path);
    SetRowState(rowId, WatchState::Converting, path);
    const qint64 id = m_conv.service.submit(job);
    m_jobs.insert(id, InFlight{key, path, rowId, -1});
    m_inFlight.insert(key, id);
    return true;
}

QString WatchExecution::RowOptionBlock(const WatchEntry& row, int formatIndex, QString& error) const
{
    if (row.Settings.isEmpty())
        return BuildOptionBlock(m_conv.settings, m_conv.catalogue, m_conv.gsSettings, formatIndex);
    GhostscriptSettings settings = m_conv.gsSettings;
    error = ApplyRowSettings(settings, row.Settings);
    return error.isEmpty() ? BuildOptionBlock(m_conv.settings, m_conv.catalogue, settings, formatIndex) : QString();
}

}  // namespace sw
