#pragma once
#include "watch/ChangeRecord.h"
#include "watch/WatchList.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <list>

namespace sw {

struct AppContext;
class TFileSystemWatcher;

// Runs the watch list: one monitor per started row, the queue of the files
// they report, and the conversion of each queued file, one at a time, from
// a timer of the event loop (never from inside another conversion). A file
// is converted once it has settled: no change reported for the quiet time
// ("Watch Quiet Time") and no writer holding it open. Every change restarts
// its quiet time; a change that arrives while it is being converted queues
// it once more, so the destination always ends with the final content.
class WatchExecution : public QObject {
    Q_OBJECT
public:
    WatchExecution(AppContext& ctx, WatchList& list, QObject* parent = nullptr);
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

    // The monitors' handler: additions, renames and finished writes are
    // queued, one entry per file however often it changes.
    void QueueWatchEvent(TFileSystemWatcher* sender, TFileOperation kind, const QString& newName,
                         const QString& oldName);
    int QueuedCount() const { return int(m_queue.size()); }
    bool Handling() const { return m_handling; }

    // Handles the first settled file in arrival order. False when nothing
    // was taken (nothing settled yet, a file already in hand, a batch run
    // converting, shutting down).
    bool ProcessWatchQueue();

    // The longest wait for a writer that keeps a file open (five minutes);
    // the file is then converted anyway.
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
        qint64 dueAt = 0;       // on m_clock: when it will have been quiet long enough
        qint64 heldSince = -1;  // on m_clock: first found open for writing once due
    };
    using Queue = std::list<TWatchResultNode>;

    static QString NodeKey(qint64 rowId, const QString& path);
    int QuietTimeMs() const;
    void Enqueue(const QString& path, qint64 rowId, qint64 dueAt);
    Queue::iterator NextSettled();
    void ScheduleQueue(int delayMs);
    void ScheduleNextDue();
    void HandleWatchEvent(const QString& path, qint64 rowId);
    void ConvertWatchedFile(const QString& path, qint64 rowId);
    void SetRowState(qint64 rowId, WatchState state, const QString& path = QString());
    void LogFileError(const QString& path, const QString& reason);

    AppContext& m_ctx;
    WatchList& m_list;
    Queue m_queue;                           // arrival order
    QHash<QString, Queue::iterator> m_queued;  // by NodeKey
    QElapsedTimer m_clock;
    QTimer m_idleTimer;
    bool m_handling = false;
    QString m_handlingKey;
    qint64 m_changedWhileHandlingAt = -1;
    int m_lockWaitLimitMs = 300000;
};

}  // namespace sw
