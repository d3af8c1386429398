#pragma once
#include "watch/ChangeRecord.h"
#include "watch/WatchList.h"

#include <QObject>
#include <QQueue>
#include <QTimer>

namespace sw {

struct ConversionContext;
class TFileSystemWatcher;

// Runs the watch list: one monitor per started row, the queue of the files
// they report, and the conversion of each queued file, one at a time, from
// a zero-timer of the event loop (never from inside another conversion).
class WatchExecution : public QObject {
    Q_OBJECT
public:
    WatchExecution(ConversionContext& conversion, WatchList& list, QObject* parent = nullptr);
    ~WatchExecution() override;

    bool StartWatchEntry(WatchEntry& row);
    void StartAllWatches();
    void StopWatchEntry(WatchEntry& row);
    // Selected, checked and running rows only.
    void StopSelectedWatches();
    void StopAllWatches();
    // Stops and removes the selected rows; their queued files are dropped.
    void DeleteSelectedRows();
    void CheckSelectedRows(bool checked);

    // The monitors' handler: additions and renames are queued.
    void QueueWatchEvent(TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                         const QString& oldName);
    int QueuedCount() const { return m_queue.size(); }
    bool Handling() const { return m_handling; }

    // Handles the first queued file. False when nothing was taken (empty
    // queue, a file already in hand, a batch run converting, shutting down).
    bool ProcessWatchQueue();

    // The longest wait for a writer to finish (five minutes).
    void SetLockWaitLimitMs(int ms) { m_lockWaitLimitMs = ms; }

signals:
    // A row's state or status text changed.
    void rowChanged(qint64 rowId);
    // A row's monitor watches its folder now.
    void rowWatching(qint64 rowId, const QString& folder);
    // A queued file has been dealt with (converted, failed, skipped or dropped).
    void fileHandled(const QString& path);

private:
    struct TWatchResultNode {
        QString path;
        qint64 rowId = 0;
    };

    void ScheduleQueue(int delayMs);
    void HandleWatchEvent(const QString& path, qint64 rowId);
    void ConvertWatchedFile(const QString& path, qint64 rowId);
    void WaitWhileLocked(const QString& path);
    void SetRowState(qint64 rowId, WatchState state, const QString& path = QString());
    void LogFileError(const QString& path, const QString& reason);

    ConversionContext& m_conv;
    WatchList& m_list;
    QQueue<TWatchResultNode> m_queue;
    QTimer m_idleTimer;
    bool m_handling = false;
    int m_lockWaitLimitMs = 300000;
};

}  // namespace sw
